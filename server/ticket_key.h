#pragma once
// The secret that signs tickets. Every server behind one load balancer reads
// the same key file, so any of them checks a ticket another one issued. The
// key never leaves this object: it is not printed, logged or compared in a way
// that takes longer for a better guess.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class TicketKey {
 public:
  static constexpr size_t kBytes = 32;

  // Reads the key file, or creates it (32 random bytes, mode 0600) when it is
  // missing. Nothing and a one-line reason when the file cannot be used: it is
  // not a regular file (a folder, a FIFO), readable or writable by others,
  // shorter than 32 bytes, weak (a few byte values repeated), or unreadable.
  static std::optional<TicketKey> LoadOrCreate(const std::string& path, std::string* error);
  // A key made from these bytes (tests, and the second key of a forger).
  static TicketKey FromBytes(std::string bytes) { return TicketKey(std::move(bytes)); }

  // HMAC-SHA256 of the text, as 64 lowercase hex digits.
  std::string Sign(const std::string& text) const;
  // 8 hex digits that name the key in its tickets without telling anything
  // of it: the start of its signature of a fixed text.
  std::string Id() const;

 private:
  friend class TicketKeys;
  explicit TicketKey(std::string bytes) : secret(std::move(bytes)) {}
  std::string secret;
};

// The key that signs new tickets, and the keys that signed tickets still
// alive: a key replaced or removed is kept for a ticket's lifetime after the
// server first started without it, so games played on its tickets still
// count after a restart.
class TicketKeys {
 public:
  // Only this key (tests, and servers that keep no record).
  TicketKeys(TicketKey current) : current(std::move(current)) {}  // NOLINT: a key is a ring of one

  // The key file as LoadOrCreate reads it, with the keys it replaced from the
  // record beside it (`path` + ".used", mode 0600), which is brought up to
  // date: the key in use now, and each earlier one with the time it was
  // replaced, until its tickets have expired. A record that cannot be written
  // is said in `warning` and the start goes on without it.
  static std::optional<TicketKeys> Load(const std::string& path, int64_t now,
                                        int64_t lifetimeSeconds, std::string* error,
                                        std::string* warning);

  const TicketKey& Current() const { return current; }
  // The keys that may have signed a ticket: the one named by `id`, or every
  // key kept when `id` is empty (tickets from before key ids).
  std::vector<const TicketKey*> Candidates(const std::string& id) const;

 private:
  struct Retired {
    TicketKey key;
    int64_t replacedAt;
  };
  TicketKey current;
  std::vector<Retired> retired;
};

// The key file's default place: beside an SQLite database file, or in the
// folder where the default database would be.
std::string DefaultKeyPath(const std::string& databaseFolder);
