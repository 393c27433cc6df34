#pragma once
// Tickets from the score server: the generator state a game starts with,
// signed by the server, so that the game's replay can be checked there and
// ranked. One is asked for in the background as the player chooses to play;
// a game takes it only if it has arrived by the time the game starts, and
// the game never waits for one.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct GameTicket {
  std::string token;        // sent back whole with the game's replay
  uint64_t generatorState;  // the game starts with it; never 0
};

// A token as the server gives it, "2.<key>.<id>.<state>.<issued>.<mac>": the
// 8-digit id of the key that signed it, a 32-digit id, a 16-digit state, the
// time of issue in decimal and a 64-digit signature, the hex digits
// lower-case; or "1.<id>.<state>.<issued>.<mac>" from servers before key ids.
// Nothing when the text is not one.
std::optional<GameTicket> ParseTicket(std::string_view token);

// A ticket is used this long after it arrived at most; the server takes it
// for an hour, and the game it starts must end and be sent within that.
constexpr int kTicketKeptMinutes = 30;

// Asks the server for a ticket in the background, unless a ticket is held
// already or one is being asked for. Returns at once.
void AskForTicket();
// The ticket that has arrived, taken for the game that starts now; nothing
// when none has (the game then starts as it would without a server).
std::optional<GameTicket> TakeTicket();

// For tests: whether a ticket is held or being asked for, and forgetting
// both (an answer still on its way is then dropped).
bool TicketHeld();
bool TicketRequestUnderWay();
void ResetTickets();
