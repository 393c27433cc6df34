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

class CountingStore;
class HealthCheck;
class ScoreStore;
class ServerMetrics;

struct ServerOptions {
  std::string address = "127.0.0.1";
  int port = 8765;  // 0: any free port
  RateLimit rateLimit;
  int threads = 16;  // threads that wait on the database (submissions, leaderboard)
  HttpLimits limits;
  bool logRequests = false;  // one line per answered request on standard output
  std::string webRoot;  // the browser build served at /play/; empty: not served
  // Signs tickets; without it the ticket and upload endpoints are not served.
  std::optional<TicketKeys> ticketKey;
  int verifyThreads = 0;  // 0: one per core
  size_t verifyQueue = 256;  // uploads waiting for a verifier; more get 503
  bool refuseUnverified = false;  // the old submission gets 403
  bool noTickets = false;         // no tickets, no uploads, no key
  bool countUnverified = false;   // ranks count the old submissions' scores too
  int64_t clockOffset = 0;  // seconds added to the system clock, for tests of old tickets
  // /metrics (and /healthz) on a listener of their own; port -1: no metrics.
  std::string metricsAddress = "127.0.0.1";
  int metricsPort = -1;
  double healthSeconds = 3;  // /healthz answers within this, whatever the database does
};

class ScoreServer {
 public:
  ScoreServer(ScoreStore& store, const ServerOptions& options);
  ~ScoreServer();

  // Binds the listening socket; false with a reason when it cannot.
  bool Bind(std::string* error);
  // The bound port (useful after binding port 0).
  int Port() const { return http->Port(); }
  // The metrics listener's bound port; -1 when metrics are off.
  int MetricsPort() const { return metricsHttp ? metricsHttp->Port() : -1; }
  // Serves until Stop; returns within about 2 s of it, with no game still
  // being verified.
  void Serve();
  // Safe from any thread, before, during or after Serve.
  void Stop();

 private:
  // With metrics on, the routes see the store through this, which counts its
  // failures; declared first, as the members below are given the store.
  std::unique_ptr<CountingStore> counting;
  RateLimiter limiter;
  RateLimiter ticketLimiter;
  RateLimiter uploadLimiter;
  LeaderboardCache leaderboard;
  Router router;
  UploadReceipts receipts;
  std::unique_ptr<UploadRoutes> uploads;
  std::unique_ptr<ServerMetrics> metrics;  // watches both transports, so outlives them
  Router metricsRouter;
  std::unique_ptr<HttpServer> metricsHttp;
  std::unique_ptr<HttpServer> http;
  // After the transports, as its replies go out on them.
  std::unique_ptr<HealthCheck> health;
  // Last, so that its workers are gone before the transport they answer on.
  std::unique_ptr<VerifyPool> verifiers;
};
