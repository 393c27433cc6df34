#pragma once
// What one server knows of the uploads in its hands beyond the database: the
// tickets whose games it is verifying now (one verification of a ticket's
// game at a time here), and when games came that the database could not
// record because it was down, so that the game sent again once it is back is
// judged by when it first came, not by when it came again.

#include <cstddef>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

class UploadReceipts {
 public:
  // Marks the ticket's game as being verified here; false when it is already.
  bool BeginVerifying(const std::string& ticketId);
  void EndVerifying(const std::string& ticketId);

  struct Held {
    std::string ticketId;
    std::string digest;
    int64_t receivedAt = 0;
  };
  // Remembers when a game came that the database could not record; the
  // earliest time is kept. At most kMostHeld are held, the oldest beyond a
  // ticket's lifetime making room.
  void Hold(const Held& game, int64_t now);
  // When the game first came as far as this server knows: the held time, or
  // `now`.
  int64_t FirstReceived(const std::string& ticketId, const std::string& digest, int64_t now) const;
  // Up to `most` held games, taken out, to be given to the database.
  std::vector<Held> Take(size_t most);

  static constexpr size_t kMostHeld = 16384;

 private:
  mutable std::mutex mutex;
  std::set<std::string> verifying;
  std::map<std::string, Held> held;  // by ticket id
};
