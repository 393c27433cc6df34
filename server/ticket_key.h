#pragma once
// The secret that signs tickets. Every server behind one load balancer reads
// the same key file, so any of them checks a ticket another one issued. The
// key never leaves this object: it is not printed, logged or compared in a way
// that takes longer for a better guess.

#include <optional>
#include <string>

class TicketKey {
 public:
  static constexpr size_t kBytes = 32;

  // Reads the key file, or creates it (32 random bytes, mode 0600) when it is
  // missing. Nothing and a one-line reason when the file cannot be used: it is
  // readable or writable by others, shorter than 32 bytes, or unreadable.
  static std::optional<TicketKey> LoadOrCreate(const std::string& path, std::string* error);
  // A key made from these bytes (tests, and the second key of a forger).
  static TicketKey FromBytes(std::string bytes) { return TicketKey(std::move(bytes)); }

  // HMAC-SHA256 of the text, as 64 lowercase hex digits.
  std::string Sign(const std::string& text) const;

 private:
  explicit TicketKey(std::string bytes) : secret(std::move(bytes)) {}
  std::string secret;
};

// The key file's default place: beside an SQLite database file, or in the
// folder where the default database would be.
std::string DefaultKeyPath(const std::string& databaseFolder);
