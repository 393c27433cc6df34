#pragma once
// The proven-scores endpoints: POST /api/v1/tickets hands out a signed ticket
// before a game, and POST /api/v1/games takes the game's replay with its
// ticket, replays it on the verification pool and ranks it only when it
// replays to its score.

#include <cstdint>
#include <functional>
#include <string>

#include "server/ticket_key.h"

class RateLimiter;
class Router;
class ScoreStore;
class UploadReceipts;
class VerifyPool;

// The largest replay upload taken. A real game codes its updates in runs of
// a few bytes: the 3.5-minute regression game takes 38 KB, so an hour of play
// (longer than a ticket lives) stays far below this.
constexpr size_t kMostUploadBytes = 2u << 20;

struct UploadRoutes {
  ScoreStore& store;
  TicketKeys key;
  VerifyPool& pool;
  UploadReceipts& receipts;
  RateLimiter& ticketLimiter;
  RateLimiter& uploadLimiter;
  int64_t clockOffset = 0;  // seconds added to the system clock (tests only)
  bool countUnverified = false;  // the rank in the answer counts unverified scores
  std::function<void(int status)> judged = nullptr;  // told each replayed upload's answer (the metrics)
};

// Adds the two endpoints; the routes and all they name must outlive the router.
void AddUploadRoutes(Router& router, const UploadRoutes& routes);
