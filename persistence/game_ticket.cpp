/*
 * Keeps at most one server ticket in a process-wide Tickets record guarded by its mutex.
 * AskForTicket marks a request as under way and posts it in the background. TakeAnswer runs on the
 * download's thread, parses the first line of the answer and stores the ticket with its arrival
 * time. TakeTicket hands a fresh ticket out once and clears it. Each answer carries the generation
 * of the round that asked for it, so after ResetTickets any answer still on its way is ignored.
 */
#include "persistence/game_ticket.h"

#include <chrono>
#include <mutex>
#include <vector>

#include "persistence/background_download.h"
#include "persistence/score_server.h"

namespace {

using Clock = std::chrono::steady_clock;

// Shared by the main thread and the ticket request's answer. Made once and
// never destroyed, so an answer still on its way while the program ends
// never finds it gone.
struct Tickets {
  std::mutex lock;
  std::optional<GameTicket> held;
  Clock::time_point arrived;
  bool asking = false;
  uint32_t generation = 0;  // raised by ResetTickets: older answers are dropped
};

Tickets& State() {
  static Tickets* tickets = new Tickets();
  return *tickets;
}

bool IsLowerHex(std::string_view text, size_t digits) {
  if (text.size() != digits) return false;
  for (char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  return true;
}

bool IsDecimal(std::string_view text) {
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::vector<std::string_view> SplitAtDots(std::string_view text) {
  std::vector<std::string_view> parts;
  for (size_t at = 0;;) {
    size_t dot = text.find('.', at);
    // A substr with npos takes the rest: "1.ab" gives "1" and "ab", and an empty text or a doubled
    // dot gives empty parts, which the later checks reject.
    parts.push_back(text.substr(at, dot == std::string_view::npos ? dot : dot - at));
    if (dot == std::string_view::npos) return parts;
    at = dot + 1;
  }
}

bool Fresh(const Tickets& tickets) {
  // A ticket older than kTicketKeptMinutes counts as absent.
  return tickets.held && Clock::now() - tickets.arrived < std::chrono::minutes(kTicketKeptMinutes);
}

// The server's answer to a ticket request, taken unless the tickets were
// reset since it was asked for.
void TakeAnswer(const Download& answer, uint32_t generation) {
  std::optional<GameTicket> ticket;
  if (answer.completed && answer.status == 200) {
    std::string_view line(answer.body);
    line = line.substr(0, line.find('\n'));
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ticket = ParseTicket(line);
  }
  Tickets& tickets = State();
  std::lock_guard<std::mutex> guard(tickets.lock);
  // An answer from before a ResetTickets leaves everything alone, even `asking`, which now belongs
  // to a newer request.
  if (generation != tickets.generation) return;
  tickets.asking = false;
  // A failed or malformed answer ends the request without a ticket, and the next AskForTicket may
  // try again.
  if (!ticket) return;
  tickets.held = std::move(ticket);
  tickets.arrived = Clock::now();
}

}  // namespace

std::optional<GameTicket> ParseTicket(std::string_view token) {
  std::vector<std::string_view> parts = SplitAtDots(token);
  // Tickets that name the server's key carry its id second.
  if (parts.size() == 6 && parts[0] == "2" && IsLowerHex(parts[1], 8)) parts.erase(parts.begin() + 1);
  else if (parts.size() == 5 && parts[0] != "1") return std::nullopt;
  if (parts.size() != 5 || !IsLowerHex(parts[1], 32) ||
      !IsLowerHex(parts[2], 16) || !IsDecimal(parts[3]) || !IsLowerHex(parts[4], 64))
    return std::nullopt;
  uint64_t state = 0;
  // The 16 hex digits fill exactly 64 bits: "000000000000001f" gives 31.
  for (char c : parts[2]) state = (state << 4) | uint64_t(c <= '9' ? c - '0' : c - 'a' + 10);
  if (state == 0) return std::nullopt;
  return GameTicket{std::string(token), state};
}

void AskForTicket() {
  Tickets& tickets = State();
  uint32_t generation = 0;
  {
    std::lock_guard<std::mutex> guard(tickets.lock);
    if (Fresh(tickets) || tickets.asking) return;
    // Fresh was false, so any ticket held here is stale and is dropped before a new one is asked
    // for.
    tickets.held.reset();
    tickets.asking = true;
    generation = tickets.generation;
  }
  const bool started = PostInBackground(
      TicketUrl(ScoreServerAddress()), "", "text/plain; charset=utf-8",
      [generation](const Download& answer, bool) { TakeAnswer(answer, generation); });
  // If no thread started, no answer will come, so asking is cleared to allow a later try.
  if (!started) {
    std::lock_guard<std::mutex> guard(tickets.lock);
    tickets.asking = false;
  }
}

std::optional<GameTicket> TakeTicket() {
  Tickets& tickets = State();
  std::lock_guard<std::mutex> guard(tickets.lock);
  std::optional<GameTicket> ticket;
  if (Fresh(tickets)) ticket = std::move(tickets.held);
  tickets.held.reset();
  return ticket;
}

bool TicketHeld() {
  Tickets& tickets = State();
  std::lock_guard<std::mutex> guard(tickets.lock);
  return tickets.held.has_value();
}

bool TicketRequestUnderWay() {
  Tickets& tickets = State();
  std::lock_guard<std::mutex> guard(tickets.lock);
  return tickets.asking;
}

void ResetTickets() {
  Tickets& tickets = State();
  std::lock_guard<std::mutex> guard(tickets.lock);
  tickets.held.reset();
  tickets.asking = false;
  tickets.generation += 1;
}
