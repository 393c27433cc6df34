#pragma once
// Tickets: what the server hands out before a game so that the game it
// receives afterwards is known to have started then, from the generator state
// the server chose. A ticket is the text
//   2.<key>.<id>.<state>.<issued>.<mac>
// with the id of the key that signs it (8 hex digits), a random 128-bit id
// (32 hex digits), the generator's start (16 hex digits, never 0), the issue
// time in Unix seconds, and the HMAC-SHA256 of everything before the last dot
// under that key. Tickets from before key ids, "1.<id>.<state>.<issued>.<mac>",
// are still taken, checked against every key kept. A ticket holds no secret:
// the game reads its state and sends it back whole with the replay.

#include <cstdint>
#include <optional>
#include <string>

#include "server/ticket_key.h"

// How long after its issue a ticket is good for an upload.
constexpr int64_t kTicketLifetimeSeconds = 3600;

struct Ticket {
  std::string id;  // 32 lowercase hex digits
  uint64_t state = 0;
  int64_t issued = 0;  // Unix seconds
};

// A fresh ticket's text, issued at `now`; empty when the system gives no
// random bytes.
std::string IssueTicket(const TicketKeys& keys, int64_t now);

// The ticket in the text when it is well formed and signed with one of the keys,
// unexpired at `now`; else nothing, and `why` says what is wrong in words
// for the refusal.
std::optional<Ticket> CheckTicket(const TicketKeys& keys, const std::string& text, int64_t now,
                                  std::string* why);
