#pragma once
// The HTTP side of the score server: the submission and rank endpoints over a
// ScoreStore, with request checks and the per-address submission limit.

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

#include "server/leaderboard_cache.h"
#include "server/rate_limiter.h"

class ScoreStore;
namespace httplib {
class Server;
}

struct ServerOptions {
  std::string address = "127.0.0.1";
  int port = 8765;  // 0: any free port
  RateLimit rateLimit;
  int threads = 16;  // each serves one connection at a time
  bool logRequests = false;  // one line per answered request on standard output
};

// The log line of one answered request: client address, method, target and
// status. Bytes of the target outside printable ASCII are written as %XX.
std::string RequestLogLine(const std::string& address, const std::string& method,
                           const std::string& target, int status);

class ScoreServer {
 public:
  ScoreServer(ScoreStore& store, const ServerOptions& options);
  ~ScoreServer();

  // Binds the listening socket; false with a reason when it cannot.
  bool Bind(std::string* error);
  // The bound port (useful after binding port 0).
  int Port() const { return boundPort; }
  // Serves until Stop; returns once every request under way has been answered.
  void Serve();
  // Safe from any thread, before, during or after Serve.
  void Stop();

 private:
  void Route();

  ScoreStore& store;
  ServerOptions options;
  RateLimiter limiter;
  LeaderboardCache leaderboard;
  std::unique_ptr<httplib::Server> http;
  int boundPort = 0;
  std::atomic<bool> serving{false};
  std::atomic<bool> stopRequested{false};
};
