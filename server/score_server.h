#pragma once
// The score server: the game's endpoints and the leaderboard over a ScoreStore,
// served over HTTP, with the per-address submission limit.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "server/http_server.h"
#include "server/leaderboard_cache.h"
#include "server/rate_limiter.h"
#include "server/router.h"
#include "server/ticket_key.h"
#include "server/upload_routes.h"
#include "server/upload_receipts.h"
#include "server/verify_pool.h"

class ScoreStore;

struct ServerOptions {
  std::string address = "127.0.0.1";
  int port = 8765;  // 0: any free port
  RateLimit rateLimit;
  int threads = 16;  // threads that wait on the database (submissions, leaderboard)
  HttpLimits limits;
  bool logRequests = false;  // one line per answered request on standard output
  std::string webRoot;  // the browser build served at /play/; empty: not served
  // Signs tickets; without it the ticket and upload endpoints are not served.
  std::optional<TicketKey> ticketKey;
  int verifyThreads = 0;  // 0: one per core
  size_t verifyQueue = 256;  // uploads waiting for a verifier; more get 503
  bool refuseUnverified = false;  // the old submission gets 403
  bool noTickets = false;         // no tickets, no uploads, no key
  bool countUnverified = false;   // ranks count the old submissions' scores too
  int64_t clockOffset = 0;  // seconds added to the system clock, for tests of old tickets
};

class ScoreServer {
 public:
  ScoreServer(ScoreStore& store, const ServerOptions& options);
  ~ScoreServer();

  // Binds the listening socket; false with a reason when it cannot.
  bool Bind(std::string* error);
  // The bound port (useful after binding port 0).
  int Port() const { return http->Port(); }
  // Serves until Stop; returns within about 2 s of it, with no game still
  // being verified.
  void Serve();
  // Safe from any thread, before, during or after Serve.
  void Stop();

 private:
  RateLimiter limiter;
  RateLimiter ticketLimiter;
  RateLimiter uploadLimiter;
  LeaderboardCache leaderboard;
  Router router;
  UploadReceipts receipts;
  std::unique_ptr<UploadRoutes> uploads;
  std::unique_ptr<HttpServer> http;
  // Last, so that its workers are gone before the transport they answer on.
  std::unique_ptr<VerifyPool> verifiers;
};
