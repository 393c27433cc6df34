#include "server/score_server.h"

#include "server/leaderboard_handlers.h"
#include "server/line_output.h"
#include "server/replay_routes.h"
#include "server/score_routes.h"
#include "server/static_files.h"

namespace {

HttpServerOptions TransportOptions(const ServerOptions& options) {
  HttpServerOptions transport;
  transport.address = options.address;
  transport.port = options.port;
  transport.limits = options.limits;
  transport.waitingThreads = options.threads;
  if (options.logRequests) {
    transport.log = [](const std::string& line) { StandardOutput().Write(line); };
  }
  return transport;
}

}  // namespace

ScoreServer::ScoreServer(ScoreStore& store, const ServerOptions& options)
    : limiter(options.rateLimit),
      ticketLimiter(options.rateLimit),
      uploadLimiter(options.rateLimit),
      leaderboard(store, "brinebash") {
  AddScoreRoutes(router, store, limiter, options.refuseUnverified, options.countUnverified);
  if (options.ticketKey) {
    verifiers = std::make_unique<VerifyPool>(
        options.verifyThreads > 0 ? options.verifyThreads : DefaultVerifyThreads(), options.verifyQueue);
    uploads = std::make_unique<UploadRoutes>(UploadRoutes{
        store, *options.ticketKey, *verifiers, receipts, ticketLimiter, uploadLimiter, options.clockOffset,
        options.countUnverified});
    AddUploadRoutes(router, *uploads);
  }
  AddLeaderboardRoutes(router, leaderboard);
  AddReplayRoutes(router, store);
  if (!options.webRoot.empty()) AddPlayRoutes(router, options.webRoot);
  http = std::make_unique<HttpServer>(router, TransportOptions(options));
}

ScoreServer::~ScoreServer() = default;

void ScoreServer::Serve() {
  http->Serve();
  if (verifiers) verifiers->Stop();
}

void ScoreServer::Stop() {
  // Replays under way give up rather than hold the stop for their budget.
  if (verifiers) verifiers->AskToStop();
  http->Stop();
}

bool ScoreServer::Bind(std::string* error) { return http->Bind(error); }
