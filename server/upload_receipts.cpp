/*
 * Keeps two mutex-guarded sets of state. The first holds ticket ids under verification, and its
 * insert doubles as a claim that turns a second upload of the ticket away. The second holds games
 * keyed by ticket id: FirstReceived reads it to date a retry, and Take drains it in ticket-id
 * order.
 */
#include "server/upload_receipts.h"

#include <algorithm>

#include "server/ticket.h"

bool UploadReceipts::BeginVerifying(const std::string& ticketId) {
  std::lock_guard<std::mutex> lock(mutex);
  return verifying.insert(ticketId).second;
}

void UploadReceipts::EndVerifying(const std::string& ticketId) {
  std::lock_guard<std::mutex> lock(mutex);
  verifying.erase(ticketId);
}

// A repeat hold with a matching digest keeps the earlier time; another game on the ticket is
// ignored. When full and nothing is stale, the new game is not held.
void UploadReceipts::Hold(const Held& game, int64_t now) {
  std::lock_guard<std::mutex> lock(mutex);
  const auto known = held.find(game.ticketId);
  if (known != held.end()) {
    if (known->second.digest == game.digest) {
      known->second.receivedAt = std::min(known->second.receivedAt, game.receivedAt);
    }
    return;
  }
  if (held.size() >= kMostHeld) {
    std::erase_if(held, [now](const auto& entry) {
      return now - entry.second.receivedAt > kTicketLifetimeSeconds;
    });
  }
  if (held.size() < kMostHeld) held.emplace(game.ticketId, game);
}

int64_t UploadReceipts::FirstReceived(const std::string& ticketId, const std::string& digest,
                                      int64_t now) const {
  std::lock_guard<std::mutex> lock(mutex);
  const auto known = held.find(ticketId);
  if (known == held.end() || known->second.digest != digest) return now;
  return std::min(now, known->second.receivedAt);
}

std::vector<UploadReceipts::Held> UploadReceipts::Take(size_t most) {
  std::lock_guard<std::mutex> lock(mutex);
  std::vector<Held> taken;
  while (!held.empty() && taken.size() < most) {
    taken.push_back(std::move(held.begin()->second));
    held.erase(held.begin());
  }
  return taken;
}
