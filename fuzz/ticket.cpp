// Tickets: the game's reading of one (ParseTicket) and the server's check
// (CheckTicket), of the bytes as they come and of the bytes signed with the
// server's key, so that the check gets past the signature. Whatever the
// server takes, the game must read the same way.

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "fuzz/fuzz_support.h"
#include "persistence/game_ticket.h"
#include "server/ticket.h"
#include "server/ticket_key.h"

namespace {

constexpr int64_t kNow = 1'900'000'000;

void CheckBoth(const TicketKey& key, const std::string& text) {
  const std::optional<GameTicket> read = ParseTicket(text);
  std::string why;
  const std::optional<Ticket> taken = CheckTicket(key, text, kNow, &why);
  if (!taken) return;
  if (!read || read->token != text || read->generatorState != taken->state) {
    std::fprintf(stderr, "the server takes a ticket the game reads otherwise: %s\n", text.c_str());
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const TicketKey key = TicketKey::FromBytes(std::string(TicketKey::kBytes, 'k'));
  const std::string text(FuzzText(data, size));
  CheckBoth(key, text);
  const size_t lastDot = text.rfind('.');
  if (lastDot != std::string::npos) {
    const std::string body = text.substr(0, lastDot);
    CheckBoth(key, body + "." + key.Sign(body));
  }
  return 0;
}
