// The browser build's cold load: the real brinebash-scored serves build/web
// at /play/ on loopback, and each run opens the page in a fresh headless
// Chromium (empty cache, empty IndexedDB) and reads the page's own clock:
// when each file arrived, when the stored files were loaded, when the
// runtime was ready, and the first frame, all in milliseconds from the
// navigation's start. Prints each run, the medians and the load average
// before and after. tools/bench-web-load builds and runs it.
// Usage: brinebash_web_load_bench WEB_ROOT [RUNS]

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "server/scored_process.h"
#include "server/server_test_support.h"
#include "web/devtools_browser.h"

namespace {

// What the page is asked for once the first frame is drawn: its marks
// (web/play.js) and when each of the game's files had arrived.
constexpr const char* kTimings = R"((() => {
  const t = {};
  for (const r of performance.getEntriesByType('resource')) {
    const file = r.name.split('/').pop();
    if (file.startsWith('brinebash.')) t[file.split('.').pop()] = r.responseEnd;
  }
  for (const m of performance.getEntriesByType('mark')) t[m.name] = m.startTime;
  return t;
})())";

const std::vector<std::string> kColumns = {"js", "wasm", "data", "wasm-ready", "all-loaded",
                                           "saves-loaded", "main", "first-frame"};

std::string LoadAverage() {
  std::string one, five, fifteen;
  std::ifstream("/proc/loadavg") >> one >> five >> fifteen;
  return one + " " + five + " " + fifteen;
}

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s WEB_ROOT [RUNS]\n", argv[0]);
    return 2;
  }
  const int runs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  TempDir dir;
  std::vector<std::string> args = ServeArgs(dir.path);
  args.insert(args.end(), {"--web-root", argv[1]});
  ScoredProcess server(args);
  const int port = server.WaitUntilListening();
  if (port == 0) {
    std::fprintf(stderr, "brinebash-scored did not start:\n%s\n", server.Text().c_str());
    return 1;
  }
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/play/";
  std::printf("load average before: %s\n%-4s", LoadAverage().c_str(), "run");
  for (const std::string& column : kColumns) std::printf(" %12s", column.c_str());
  std::printf("\n");

  std::map<std::string, std::vector<double>> seen;
  for (int run = 1; run <= runs; ++run) {
    DevToolsBrowser browser(1024, 768);
    if (!browser.Started()) {
      std::fprintf(stderr, "no headless chromium: %s\n", browser.Problem().c_str());
      return 1;
    }
    if (!browser.Navigate(url) || !browser.WaitUntil("performance.getEntriesByName('first-frame').length", 60000)) {
      std::fprintf(stderr, "run %d: no first frame\n%s\n", run, browser.ConsoleText().c_str());
      return 1;
    }
    const nlohmann::json timings = browser.Evaluate(kTimings);
    std::printf("%-4d", run);
    for (const std::string& column : kColumns) {
      if (timings.contains(column) && timings[column].is_number()) {
        const double ms = timings[column].get<double>();
        seen[column].push_back(ms);
        std::printf(" %12.0f", ms);
      } else {
        std::printf(" %12s", "-");
      }
    }
    std::printf("\n");
    std::fflush(stdout);
  }
  std::printf("%-4s", "med");
  for (const std::string& column : kColumns) std::printf(" %12.0f", Median(seen[column]));
  std::printf("\nload average after: %s\n", LoadAverage().c_str());
  return 0;
}
