/*
 * Counts the server's HTTP answers, verdicts and evictions in a prometheus-cpp registry, and
 * renders the registry as Prometheus text on request. The constructor registers every family and
 * fixed series. It then gives each router route a RouteSeries whose per-status counters CounterOf
 * creates on first use and caches in atomic slots, so Answered normally adds to a counter without
 * taking a lock. Values owned elsewhere are not counted here: Read hands over callbacks, and Text
 * polls them under the scraping mutex just before serializing.
 */
#include "server/server_metrics.h"

#include <prometheus/counter.h>
#include <prometheus/gauge.h>
#include <prometheus/histogram.h>
#include <prometheus/registry.h>
#include <prometheus/text_serializer.h>

#include <sstream>

#include "server/router.h"

namespace {

constexpr int kStatuses = 600;  // status codes 0 to 599, each with a slot

// A rank query is answered from memory: tens of microseconds unless the
// machine is loaded.
const prometheus::Histogram::BucketBoundaries kRankBuckets = {
    0.0001, 0.00025, 0.0005, 0.001, 0.0025, 0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 1};
// An upload is replayed: from milliseconds to seconds for a long game.
const prometheus::Histogram::BucketBoundaries kUploadBuckets = {
    0.005, 0.01, 0.025, 0.05, 0.1, 0.25, 0.5, 1, 2.5, 5, 10, 30};

// Folds any answer status into one of four verdict labels, so the verdicts family never grows past
// four series, whatever statuses arrive.
const char* VerdictOf(int status) {
  switch (status) {
    case 200: return "verified";
    case 422: return "refused";         // did not replay to its score
    case 403: return "already_uploaded";
    default: return "not_judged";       // the database or the server stopping
  }
}

// Prometheus counters only rise, so an outside total is mirrored by adding the difference: at 10
// with a reading of 14 it adds 4, and a reading of 9 leaves it at 10.
void SetCounter(prometheus::Counter& counter, double value) {
  if (value > counter.Value()) counter.Increment(value - counter.Value());
}

}  // namespace

// The status and 429 slots stay null until CounterOf first fills them, while seconds is fixed at
// construction and stays null for routes that are not timed.
struct ServerMetrics::RouteSeries {
  std::string label;
  std::array<std::atomic<prometheus::Counter*>, kStatuses> byStatus{};
  std::atomic<prometheus::Counter*> limited{nullptr};
  prometheus::Histogram* seconds = nullptr;  // for the routes timed
};

ServerMetrics::ServerMetrics(const Router& router)
    : registry(std::make_shared<prometheus::Registry>()),
      requests(prometheus::BuildCounter()
                   .Name("brinebash_http_requests_total")
                   .Help("Answered HTTP requests by route and status")
                   .Register(*registry)),
      rateLimited(prometheus::BuildCounter()
                      .Name("brinebash_rate_limited_total")
                      .Help("Requests refused with 429 for coming too often, by route")
                      .Register(*registry)),
      verdicts(prometheus::BuildCounter()
                   .Name("brinebash_verifications_total")
                   .Help("Uploaded games judged, by verdict")
                   .Register(*registry)),
      evicted(prometheus::BuildCounter()
                  .Name("brinebash_connections_evicted_total")
                  .Help("Idle connections closed to make room for new ones")
                  .Register(*registry)
                  .Add({})),
      rankSeconds(prometheus::BuildHistogram()
                      .Name("brinebash_rank_query_seconds")
                      .Help("Seconds from a rank query's head to its answer")
                      .Register(*registry)
                      .Add({}, kRankBuckets)),
      uploadSeconds(prometheus::BuildHistogram()
                        .Name("brinebash_upload_seconds")
                        .Help("Seconds from an upload's head to its answer, replay included")
                        .Register(*registry)
                        .Add({}, kUploadBuckets)),
      verifyQueue(prometheus::BuildGauge()
                      .Name("brinebash_verify_queue_length")
                      .Help("Uploaded games waiting for a verifier")
                      .Register(*registry)
                      .Add({})),
      openConnections(prometheus::BuildGauge()
                          .Name("brinebash_connections_open")
                          .Help("Client connections open")
                          .Register(*registry)
                          .Add({})),
      boardCacheHits(prometheus::BuildCounter()
                         .Name("brinebash_board_cache_hits_total")
                         .Help("Leaderboard requests answered from the cache")
                         .Register(*registry)
                         .Add({})),
      boardCacheReads(prometheus::BuildCounter()
                          .Name("brinebash_board_cache_reads_total")
                          .Help("Leaderboard requests that read the store")
                          .Register(*registry)
                          .Add({})),
      storeErrors(prometheus::BuildCounter()
                      .Name("brinebash_store_errors_total")
                      .Help("Store operations that failed: database down, slow or refusing")
                      .Register(*registry)
                      .Add({})) {
  // The routes map is filled only here, which lets SeriesOf read it from any thread without a
  // lock.
  for (const Route* route : router.All()) {
    auto series = std::make_unique<RouteSeries>();
    series->label = route->label;
    if (route->label == kRankRouteLabel) series->seconds = &rankSeconds;
    if (route->label == kUploadRouteLabel) series->seconds = &uploadSeconds;
    routes.emplace(route, std::move(series));
  }
  // Answers with no route, or with a route this router did not list, are counted under the label
  // none.
  unrouted = std::make_unique<RouteSeries>();
  unrouted->label = "none";
}

ServerMetrics::~ServerMetrics() = default;

// Swaps the callbacks under the same mutex Text holds, so a scrape never calls a half-replaced
// set.
void ServerMetrics::Read(Readings given) {
  std::lock_guard<std::mutex> lock(scraping);
  readings = std::move(given);
}

ServerMetrics::RouteSeries& ServerMetrics::SeriesOf(const Route* route) {
  if (!route) return *unrouted;
  const auto it = routes.find(route);
  return it == routes.end() ? *unrouted : *it->second;
}

prometheus::Counter& ServerMetrics::CounterOf(std::atomic<prometheus::Counter*>& slot,
                                              prometheus::Family<prometheus::Counter>& family,
                                              const std::string& label, const std::string& name,
                                              const std::string& value) {
  // The acquire load pairs with the release store below, so a thread that sees the pointer also
  // sees the finished counter. Under adding, the slot is loaded again because another thread may
  // have filled it between the check and the lock. An empty name gives a series labelled by route
  // alone.
  if (prometheus::Counter* counter = slot.load(std::memory_order_acquire)) return *counter;
  std::lock_guard<std::mutex> lock(adding);
  prometheus::Counter* counter = slot.load(std::memory_order_relaxed);
  if (!counter) {
    std::map<std::string, std::string> labels{{"route", label}};
    if (!name.empty()) labels.emplace(name, value);
    counter = &family.Add(labels);
    slot.store(counter, std::memory_order_release);
  }
  return *counter;
}

void ServerMetrics::Answered(const Route* route, int status, double seconds) {
  RouteSeries& series = SeriesOf(route);
  // Statuses outside 0 to 599 share slot 0, which keeps the index inside the array.
  const int slot = status >= 0 && status < kStatuses ? status : 0;
  CounterOf(series.byStatus[static_cast<size_t>(slot)], requests, series.label, "status",
            std::to_string(status))
      .Increment();
  // A 429 is counted twice: under its status and in the rate-limited family.
  if (status == 429) CounterOf(series.limited, rateLimited, series.label, "", "").Increment();
  if (series.seconds) series.seconds->Observe(seconds);
}

void ServerMetrics::Evicted(size_t count) { evicted.Increment(static_cast<double>(count)); }

// Family::Add returns the series already made for the same labels, so each call reuses one of the
// four verdict counters.
void ServerMetrics::Judged(int status) { verdicts.Add({{"verdict", VerdictOf(status)}}).Increment(); }

std::string ServerMetrics::Text() {
  std::lock_guard<std::mutex> lock(scraping);
  // Each callback left unset is skipped, so its gauge or counter keeps its last value.
  if (readings.openConnections) openConnections.Set(static_cast<double>(readings.openConnections()));
  if (readings.verifyQueue) verifyQueue.Set(static_cast<double>(readings.verifyQueue()));
  if (readings.boardCacheHits) SetCounter(boardCacheHits, static_cast<double>(readings.boardCacheHits()));
  if (readings.boardCacheReads) SetCounter(boardCacheReads, static_cast<double>(readings.boardCacheReads()));
  if (readings.storeErrors) SetCounter(storeErrors, static_cast<double>(readings.storeErrors()));
  std::ostringstream text;
  prometheus::TextSerializer().Serialize(text, registry->Collect());
  return text.str();
}
