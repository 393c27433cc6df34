/*
 * Assembles the server. When metrics are on, it wraps the store so that its failures are counted.
 * It puts every group of routes on the main router and, when a ticket key is given, builds the
 * verifier pool and the upload routes. It creates the main transport and, with metrics, a second
 * listener for /metrics and the detailed /healthz. The order of construction matters because
 * routes, callbacks and metric readings hold members and this. Bind binds the metrics listener
 * before the main one. Serve runs the metrics listener on a thread of its own, blocks on the main
 * one, then stops the metrics listener and the verifiers.
 */
#include "server/score_server.h"

#include <thread>

#include "server/counting_store.h"
#include "server/health_check.h"
#include "server/leaderboard_handlers.h"
#include "server/line_output.h"
#include "server/replay_routes.h"
#include "server/score_routes.h"
#include "server/server_metrics.h"
#include "server/static_files.h"

namespace {

HttpServerOptions TransportOptions(const ServerOptions& options) {
  HttpServerOptions transport;
  transport.address = options.address;
  transport.port = options.port;
  transport.limits = options.limits;
  transport.waitingThreads = options.threads;
  if (options.logRequests) {
    // Each answered request's line goes through the shared standard output writer.
    transport.log = [](const std::string& line) { StandardOutput().Write(line); };
  }
  return transport;
}

// Serves /metrics from the metrics' text.
void AddMetricsRoute(Router& router, ServerMetrics& metrics) {
  Route route{[&metrics](const HttpRequest&) {
    HttpResponse answer = TextResponse(200, metrics.Text());
    answer.contentType = "text/plain; version=0.0.4; charset=utf-8";
    return answer;
  }};
  // The route is copied into the router by value.
  router.Add("/metrics", route);
}

// With metrics off, counting is null and the routes get the real store itself.
ScoreStore& Counted(ScoreStore& store, const std::unique_ptr<CountingStore>& counting) {
  if (counting) return *counting;
  return store;
}

}  // namespace

// counting is declared first, so it is built before the leaderboard's initializer passes Counted
// to it. The three limiters are separate objects made from the same RateLimit.
ScoreServer::ScoreServer(ScoreStore& realStore, const ServerOptions& options)
    : counting(options.metricsPort >= 0 ? std::make_unique<CountingStore>(realStore) : nullptr),
      limiter(options.rateLimit),
      ticketLimiter(options.rateLimit),
      uploadLimiter(options.rateLimit),
      leaderboard(Counted(realStore, counting), "brinebash", {}, {}, 1.0, options.webRoot) {
  ScoreStore& store = Counted(realStore, counting);
  AddScoreRoutes(router, store, limiter, options.refuseUnverified, options.countUnverified);
  if (options.ticketKey) {
    verifiers = std::make_unique<VerifyPool>(
        options.verifyThreads > 0 ? options.verifyThreads : DefaultVerifyThreads(), options.verifyQueue);
    uploads = std::make_unique<UploadRoutes>(UploadRoutes{
        store, *options.ticketKey, *verifiers, receipts, ticketLimiter, uploadLimiter, options.clockOffset,
        options.countUnverified});
    // metrics is checked at each call, because it is created later in this constructor and stays
    // null without a metrics port.
    uploads->judged = [this](int status) {
      if (metrics) metrics->Judged(status);
    };
    AddUploadRoutes(router, *uploads);
  }
  AddLeaderboardRoutes(router, leaderboard);
  AddReplayRoutes(router, store);
  if (!options.webRoot.empty()) AddPlayRoutes(router, options.webRoot);
  // Asks the real store directly, not the counting wrapper.
  health = std::make_unique<HealthCheck>([&realStore] { return realStore.HealthProblem(); },
                                         options.healthSeconds);
  AddHealthRoute(router, *health, /*detailed=*/false);
  HttpServerOptions transport = TransportOptions(options);
  if (options.metricsPort >= 0) {
    // Built before http so that transport.observer can point at it; declared before http, it is
    // destroyed after it.
    metrics = std::make_unique<ServerMetrics>(router);
    transport.observer = metrics.get();
    AddMetricsRoute(metricsRouter, *metrics);
    AddHealthRoute(metricsRouter, *health, /*detailed=*/true);
    HttpServerOptions metricsTransport;
    metricsTransport.address = options.metricsAddress;
    metricsTransport.port = options.metricsPort;
    metricsTransport.waitingThreads = 1;
    metricsHttp = std::make_unique<HttpServer>(metricsRouter, metricsTransport);
  }
  // Created after the observer is set in transport, which it is given.
  http = std::make_unique<HttpServer>(router, transport);
  if (metrics) {
    ServerMetrics::Readings readings;
    readings.openConnections = [this] { return http->OpenConnections(); };
    if (verifiers) readings.verifyQueue = [this] { return verifiers->Waiting(); };
    readings.boardCacheHits = [this] { return leaderboard.Hits(); };
    readings.boardCacheReads = [this] { return leaderboard.Reads(); };
    // counting exists whenever metrics does, since both depend on metricsPort being 0 or more.
    readings.storeErrors = [this] { return counting->Failures(); };
    metrics->Read(std::move(readings));
  }
}

ScoreServer::~ScoreServer() = default;

void ScoreServer::Serve() {
  std::thread metricsServing;
  // A thread of its own, because http->Serve blocks until Stop.
  if (metricsHttp) metricsServing = std::thread([this] { metricsHttp->Serve(); });
  http->Serve();
  // Once the main listener returns, the metrics listener is stopped and its thread joined before
  // the verifiers are stopped.
  if (metricsHttp) {
    metricsHttp->Stop();
    metricsServing.join();
  }
  if (verifiers) verifiers->Stop();
}

void ScoreServer::Stop() {
  // Replays under way give up rather than hold the stop for their budget.
  if (verifiers) verifiers->AskToStop();
  if (metricsHttp) metricsHttp->Stop();
  http->Stop();
}

bool ScoreServer::Bind(std::string* error) {
  // The metrics listener is bound first; if it fails, the main one is not bound at all, and the
  // error is prefixed so the operator can tell which listener failed.
  if (metricsHttp && !metricsHttp->Bind(error)) {
    if (error) *error = "metrics: " + *error;
    return false;
  }
  return http->Bind(error);
}
