// The real brinebash-scored program's /healthz and /metrics: the metrics read
// by Prometheus's own parser as requests move them, the health check with the
// database stopped and frozen, and the readiness notice to systemd.

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "server/postgres_cluster.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"

namespace {

// The port from "metrics on http://127.0.0.1:PORT/metrics", or 0.
int MetricsPort(const ScoredProcess& server) {
  const std::string mark = "metrics on http://127.0.0.1:";
  const size_t at = server.Text().find(mark);
  return at == std::string::npos ? 0 : std::atoi(server.Text().c_str() + at + mark.size());
}

// One sample of a scrape: its name with its labels in Prometheus's form.
using Samples = std::map<std::string, double>;

// The scrape as prometheus_client's text parser reads it; a sample is keyed
// `name{label="value",...}` with its labels sorted. Empty with a failure when
// the parser refuses it; nothing at all (for GTEST_SKIP) when Python's
// prometheus_client is missing.
std::optional<Samples> Parsed(const std::string& text, const TempDir& dir) {
  const std::string scrape = dir.File("scrape.txt");
  const std::string parsed = dir.File("parsed.json");
  std::ofstream(scrape) << text;
  const std::string program =
      "import json, sys\n"
      "from prometheus_client.parser import text_string_to_metric_families\n"
      "out = {}\n"
      "for family in text_string_to_metric_families(open(sys.argv[1]).read()):\n"
      "    for s in family.samples:\n"
      "        labels = ','.join('%s=\"%s\"' % (k, s.labels[k]) for k in sorted(s.labels))\n"
      "        out[s.name + ('{' + labels + '}' if labels else '')] = s.value\n"
      "json.dump(out, open(sys.argv[2], 'w'))\n";
  std::ofstream(dir.File("parse.py")) << program;
  // Debian's Python, which python3-prometheus-client is for, whatever else is on the PATH.
  if (std::system("/usr/bin/python3 -c 'import prometheus_client' 2>/dev/null") != 0) return std::nullopt;
  const std::string command = "/usr/bin/python3 " + dir.File("parse.py") + " " + scrape + " " + parsed;
  Samples samples;
  if (std::system(command.c_str()) != 0) {
    ADD_FAILURE() << "Prometheus's parser refused the scrape:\n" << text;
    return samples;
  }
  const nlohmann::json read = nlohmann::json::parse(std::ifstream(parsed));
  for (const auto& [name, value] : read.items()) {
    samples[name] = value.get<double>();
  }
  return samples;
}

double Sample(const Samples& samples, const std::string& key) {
  const auto it = samples.find(key);
  return it == samples.end() ? 0 : it->second;
}

const char* const kRankOk = "brinebash_http_requests_total{route=\"/projects/hscore_getrank.php\",status=\"200\"}";
const char* const kRankCount = "brinebash_rank_query_seconds_count";

TEST(HealthAndMetrics, PrometheusReadsCountersThatMoveWithRequests) {
  TempDir dir;
  std::vector<std::string> args = ServeArgs(dir.path, "2/3600");
  for (const char* more : {"--metrics-address", "127.0.0.1:0", "--key-file"}) args.push_back(more);
  args.push_back(dir.File("ticket.key"));
  ScoredProcess server(args);
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  const int metricsPort = MetricsPort(server);
  ASSERT_GT(metricsPort, 0) << server.Text();

  // The public port serves no metrics; both serve the health check.
  EXPECT_EQ(HttpGet(port, "/metrics").status, 404);
  const HttpAnswer healthy = HttpGet(port, "/healthz");
  EXPECT_EQ(healthy.status, 200);
  EXPECT_EQ(healthy.body, "ok\n");
  EXPECT_EQ(HttpGet(metricsPort, "/healthz").body, "ok\n");

  const HttpAnswer first = HttpGet(metricsPort, "/metrics");
  ASSERT_EQ(first.status, 200);
  EXPECT_NE(first.head.find("Content-Type: text/plain; version=0.0.4"), std::string::npos) << first.head;
  const auto before = Parsed(first.body, dir);
  if (!before) GTEST_SKIP() << "python3-prometheus-client is not installed";

  // Moves on the counters: rank queries, a path that is none, three
  // submissions with room for two (one limited), two board reads a moment
  // apart (the second from the cache), and a game that does not replay.
  constexpr int kRanks = 7;
  for (int i = 0; i < kRanks; ++i) ASSERT_EQ(HttpGet(port, RankTarget(100 + i)).status, 200);
  EXPECT_EQ(HttpGet(port, "/nowhere").status, 404);
  EXPECT_EQ(HttpGet(port, SubmitTarget("Ada", 5)).status, 200);
  EXPECT_EQ(HttpGet(port, SubmitTarget("Ada", 6)).status, 200);
  EXPECT_EQ(HttpGet(port, SubmitTarget("Ada", 7)).status, 429);
  EXPECT_EQ(HttpGet(port, "/api/top").status, 200);
  EXPECT_EQ(HttpGet(port, "/api/top").status, 200);
  const HttpAnswer ticket = HttpPost(port, "/api/v1/tickets", "");
  ASSERT_EQ(ticket.status, 200);
  const std::string target =
      "/api/v1/games?n=Ada&t=" + PercentEncode(ticket.body.substr(0, ticket.body.size() - 1));
  EXPECT_EQ(HttpPost(port, target, std::string(300, 'x')).status, 422);

  const auto after = Parsed(HttpGet(metricsPort, "/metrics").body, dir);
  ASSERT_TRUE(after);
  struct Moved {
    std::string sample;
    double by;
  };
  const Moved moved[] = {
      {kRankOk, kRanks},
      {kRankCount, kRanks},
      {"brinebash_http_requests_total{route=\"none\",status=\"404\"}", 1},
      {"brinebash_http_requests_total{route=\"/projects/hscore_submit.php\",status=\"200\"}", 2},
      {"brinebash_http_requests_total{route=\"/projects/hscore_submit.php\",status=\"429\"}", 1},
      {"brinebash_rate_limited_total{route=\"/projects/hscore_submit.php\"}", 1},
      {"brinebash_http_requests_total{route=\"/api/v1/games\",status=\"422\"}", 1},
      {"brinebash_upload_seconds_count", 1},
      {"brinebash_verifications_total{verdict=\"refused\"}", 1},
      {"brinebash_verifications_total{verdict=\"verified\"}", 0},
      {"brinebash_board_cache_hits_total", 1},
      {"brinebash_store_errors_total", 0},
      {"brinebash_connections_evicted_total", 0},
  };
  for (const Moved& m : moved) {
    EXPECT_EQ(Sample(*after, m.sample) - Sample(*before, m.sample), m.by) << m.sample;
  }
  // The 7 queries fall in the histogram's buckets, the last of which holds all.
  EXPECT_EQ(Sample(*after, "brinebash_rank_query_seconds_bucket{le=\"+Inf\"}"), kRanks);
  EXPECT_GE(Sample(*after, "brinebash_board_cache_reads_total"), 1);
  // The scrape's own connection is on the other listener; the public one has
  // none open for long, but the gauge is there.
  EXPECT_TRUE(after->count("brinebash_connections_open"));
  EXPECT_EQ(Sample(*after, "brinebash_verify_queue_length"), 0);

  // A connection held open is counted while it is.
  RawConnection held(port);
  ASSERT_TRUE(held.Send(GetRequest(RankTarget(1))));
  EXPECT_EQ(SplitAnswers(held.ReadAnswers(1, 10000)).size(), 1u);
  const auto holding = Parsed(HttpGet(metricsPort, "/metrics").body, dir);
  ASSERT_TRUE(holding);
  EXPECT_GE(Sample(*holding, "brinebash_connections_open"), 1);
  EXPECT_EQ(Sample(*holding, kRankOk) - Sample(*after, kRankOk), 1);
}

TEST(HealthAndMetrics, SystemdIsToldWhenTheServerListens) {
  TempDir dir;
  const std::string socketPath = dir.File("notify");
  const int fd = socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(fd, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  std::snprintf(address.sun_path, sizeof address.sun_path, "%s", socketPath.c_str());
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  timeval timeout{30, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);

  ScoredProcess server(ServeArgs(dir.path), -1, 0, {"NOTIFY_SOCKET=" + socketPath});
  char notice[512] = {};
  const ssize_t n = recv(fd, notice, sizeof notice - 1, 0);
  close(fd);
  ASSERT_GT(n, 0) << "no notice came: " << server.Text();
  const std::string text(notice, static_cast<size_t>(n));
  EXPECT_EQ(text.rfind("READY=1\nSTATUS=listening on http://127.0.0.1:", 0), 0u) << text;
  // Ready means answering: the port it names takes a request at once.
  const int port = std::atoi(text.c_str() + text.find("127.0.0.1:") + 10);
  EXPECT_EQ(HttpGet(port, "/healthz").body, "ok\n");
}

// Waits until /healthz on the port answers with the status.
bool HealthBecomes(int port, int status, int seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    if (HttpGet(port, "/healthz").status == status) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return false;
}

TEST(HealthAndMetrics, PostgresStoppedOrFrozenIs503WithTheReasonAndMetricsStillAnswer) {
  std::string whyNot;
  PostgresCluster* cluster = PostgresCluster::Shared(&whyNot);
  if (!cluster) GTEST_SKIP() << whyNot;
  TempDir dir;
  ScoredProcess server({"--port", "0", "--db", cluster->NewDatabase(), "--db-timeout", "2",
                        "--key-file", dir.File("ticket.key"), "--metrics-address", "127.0.0.1:0"});
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  const int metricsPort = MetricsPort(server);
  ASSERT_GT(metricsPort, 0) << server.Text();
  ASSERT_EQ(HttpGet(port, "/healthz").status, 200);

  struct Fault {
    const char* what;
    bool (PostgresCluster::*begin)();
    bool (PostgresCluster::*end)();
    const char* detail;  // in the metrics listener's answer
  };
  const Fault faults[] = {
      {"stopped", &PostgresCluster::Stop, &PostgresCluster::Start, "unhealthy: PostgreSQL does not answer: "},
      {"frozen", &PostgresCluster::Freeze, &PostgresCluster::Thaw, "unhealthy: "},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    ASSERT_TRUE((cluster->*fault.begin)());
    // Each answer comes by the store's deadline (the client gives up after
    // 10 s): 503 and one line, on both listeners, and several at once.
    std::vector<std::thread> askers;
    std::vector<HttpAnswer> answers(4);
    for (size_t i = 0; i < answers.size(); ++i) {
      askers.emplace_back([&, i] { answers[i] = HttpGet(i % 2 ? metricsPort : port, "/healthz"); });
    }
    for (std::thread& asker : askers) asker.join();
    for (size_t i = 0; i < answers.size(); ++i) {
      EXPECT_EQ(answers[i].status, 503) << answers[i].body;
      EXPECT_EQ(answers[i].body.find('\n'), answers[i].body.size() - 1) << answers[i].body;
      if (i % 2) {
        EXPECT_EQ(answers[i].body.rfind(fault.detail, 0), 0u) << answers[i].body;
      } else {
        EXPECT_EQ(answers[i].body.rfind("unhealthy: the database ", 0), 0u) << answers[i].body;
      }
      EXPECT_EQ(answers[i].body.find(PostgresCluster::kPassword), std::string::npos);
    }
    // The metrics never wait on the database.
    const HttpAnswer scrape = HttpGet(metricsPort, "/metrics");
    EXPECT_EQ(scrape.status, 200);
    EXPECT_NE(scrape.body.find("brinebash_http_requests_total{route=\"/healthz\",status=\"503\"}"),
              std::string::npos);
    ASSERT_TRUE((cluster->*fault.end)());
    EXPECT_TRUE(HealthBecomes(port, 200)) << "not healthy again once the database is back";
  }
}

}  // namespace
