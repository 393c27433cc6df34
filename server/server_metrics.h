#pragma once
// The score server's figures for Prometheus: requests by route and status,
// how long rank queries and uploads take, verdicts on uploaded games, and
// what is read at each scrape (the verification queue, open connections, the
// board cache and the store's failures). Kept in prometheus-cpp's registry and
// written out in its text format.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

#include "server/http_observer.h"

namespace prometheus {
class Counter;
class Gauge;
class Histogram;
class Registry;
template <typename T>
class Family;
}  // namespace prometheus

class Router;

// The route labels whose answers get a latency histogram.
constexpr const char* kRankRouteLabel = "/projects/hscore_getrank.php";
constexpr const char* kUploadRouteLabel = "/api/v1/games";

class ServerMetrics final : public HttpObserver {
 public:
  // What is read at each scrape rather than counted as it happens.
  struct Readings {
    std::function<size_t()> openConnections;
    std::function<size_t()> verifyQueue;  // unset: no uploads taken
    std::function<uint64_t()> boardCacheHits;
    std::function<uint64_t()> boardCacheReads;
    std::function<uint64_t()> storeErrors;
  };

  // Names a series for every route of the router up front, so that counting
  // an answer takes no lock.
  explicit ServerMetrics(const Router& router);
  ~ServerMetrics() override;
  ServerMetrics(const ServerMetrics&) = delete;
  ServerMetrics& operator=(const ServerMetrics&) = delete;

  void Read(Readings readings);

  void Answered(const Route* route, int status, double seconds) override;
  void Evicted(size_t count) override;
  // An uploaded game judged, by the status of its answer.
  void Judged(int status);

  // Everything, in Prometheus's text exposition format.
  std::string Text();

 private:
  struct RouteSeries;
  RouteSeries& SeriesOf(const Route* route);
  prometheus::Counter& CounterOf(std::atomic<prometheus::Counter*>& slot,
                                 prometheus::Family<prometheus::Counter>& family,
                                 const std::string& label, const std::string& name,
                                 const std::string& value);

  std::shared_ptr<prometheus::Registry> registry;
  prometheus::Family<prometheus::Counter>& requests;
  prometheus::Family<prometheus::Counter>& rateLimited;
  prometheus::Family<prometheus::Counter>& verdicts;
  prometheus::Counter& evicted;
  prometheus::Histogram& rankSeconds;
  prometheus::Histogram& uploadSeconds;
  prometheus::Gauge& verifyQueue;
  prometheus::Gauge& openConnections;
  prometheus::Counter& boardCacheHits;
  prometheus::Counter& boardCacheReads;
  prometheus::Counter& storeErrors;

  std::unordered_map<const Route*, std::unique_ptr<RouteSeries>> routes;  // fixed once made
  std::unique_ptr<RouteSeries> unrouted;
  std::mutex adding;  // a series seen for the first time is added under it
  std::mutex scraping;
  Readings readings;
};
