#pragma once
// The score server: the game's endpoints and the leaderboard over a ScoreStore,
// served over HTTP, with the per-address submission limit.

#include <memory>
#include <string>

#include "server/http_server.h"
#include "server/leaderboard_cache.h"
#include "server/rate_limiter.h"
#include "server/router.h"

class ScoreStore;

struct ServerOptions {
  std::string address = "127.0.0.1";
  int port = 8765;  // 0: any free port
  RateLimit rateLimit;
  int threads = 16;  // threads that wait on the database (submissions, leaderboard)
  HttpLimits limits;
  bool logRequests = false;  // one line per answered request on standard output
  std::string webRoot;  // the browser build served at /play/; empty: not served
};

class ScoreServer {
 public:
  ScoreServer(ScoreStore& store, const ServerOptions& options);
  ~ScoreServer();

  // Binds the listening socket; false with a reason when it cannot.
  bool Bind(std::string* error);
  // The bound port (useful after binding port 0).
  int Port() const { return http->Port(); }
  // Serves until Stop; returns within about 2 s of it.
  void Serve() { http->Serve(); }
  // Safe from any thread, before, during or after Serve.
  void Stop() { http->Stop(); }

 private:
  RateLimiter limiter;
  LeaderboardCache leaderboard;
  Router router;
  std::unique_ptr<HttpServer> http;
};
