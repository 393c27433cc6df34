// The browser build's cold load: the real brinebash-scored serves a build's
// folder at /play/ on loopback, and each run opens the page in a fresh
// headless Chromium (empty cache, empty IndexedDB) and reads the page's own
// clock: when each file arrived, when the stored files were loaded, when
// the runtime was ready, and the first frame, all in milliseconds from the
// navigation's start. Prints each run, the medians and the load average
// before and after. Given a second build (--against), the two are loaded
// in turn, A B B A ..., each by its own server, so both sides meet the same
// load; the medians of both and the ratio B / A follow. --server gives B
// its own build's brinebash-scored, so that a change to the server is
// measured too.
// tools/bench-web-load builds and runs it.
// Usage: brinebash_web_load_bench WEB_ROOT [RUNS] [--against WEB_ROOT_B [--server SCORED_B]]

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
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

// One build: its server, and what each column measured over its runs.
struct Side {
  std::string name;
  std::string root;
  std::string program;
  TempDir dir;
  std::unique_ptr<ScoredProcess> server;
  std::string url;
  std::map<std::string, std::vector<double>> seen;
};

bool StartServer(Side& side) {
  std::vector<std::string> args = ServeArgs(side.dir.path);
  args.insert(args.end(), {"--web-root", side.root});
  side.server = std::make_unique<ScoredProcess>(args, -1, 0, std::vector<std::string>{}, side.program);
  const int port = side.server->WaitUntilListening();
  if (port == 0) {
    std::fprintf(stderr, "brinebash-scored did not start for %s:\n%s\n", side.root.c_str(),
                 side.server->Text().c_str());
    return false;
  }
  side.url = "http://127.0.0.1:" + std::to_string(port) + "/play/";
  return true;
}

// One cold load of the side's page; its line of figures is printed.
bool LoadOnce(Side& side, int run) {
  DevToolsBrowser browser(1024, 768);
  if (!browser.Started()) {
    std::fprintf(stderr, "no headless chromium: %s\n", browser.Problem().c_str());
    return false;
  }
  if (!browser.Navigate(side.url) ||
      !browser.WaitUntil("performance.getEntriesByName('first-frame').length", 60000)) {
    std::fprintf(stderr, "%s run %d: no first frame\n%s\n", side.name.c_str(), run,
                 browser.ConsoleText().c_str());
    return false;
  }
  const nlohmann::json timings = browser.Evaluate(kTimings);
  std::printf("%-2s%-4d", side.name.c_str(), run);
  for (const std::string& column : kColumns) {
    if (timings.contains(column) && timings[column].is_number()) {
      const double ms = timings[column].get<double>();
      side.seen[column].push_back(ms);
      std::printf(" %12.0f", ms);
    } else {
      std::printf(" %12s", "-");
    }
  }
  std::printf("\n");
  std::fflush(stdout);
  return true;
}

void PrintMedians(const Side& side) {
  std::printf("%-2s%-4s", side.name.c_str(), "med");
  for (const std::string& column : kColumns) {
    const auto it = side.seen.find(column);
    std::printf(" %12.0f", it == side.seen.end() ? 0.0 : Median(it->second));
  }
  std::printf("\n");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> roots, positional;
  std::string otherServer;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--against") == 0 && i + 1 < argc) roots.push_back(argv[++i]);
    else if (std::strcmp(argv[i], "--server") == 0 && i + 1 < argc) otherServer = argv[++i];
    else positional.push_back(argv[i]);
  }
  if (positional.empty() || positional.size() > 2 || roots.size() > 1 ||
      (!otherServer.empty() && roots.empty())) {
    std::fprintf(stderr, "usage: %s WEB_ROOT [RUNS] [--against WEB_ROOT_B [--server SCORED_B]]\n", argv[0]);
    return 2;
  }
  roots.insert(roots.begin(), positional[0]);
  const int runs = positional.size() > 1 ? std::max(1, std::atoi(positional[1].c_str())) : 7;
  std::vector<std::unique_ptr<Side>> sides;
  for (const std::string& root : roots) {
    sides.push_back(std::make_unique<Side>());
    // A new string rather than a literal assigned: GCC 12 warns (-Wrestrict)
    // on that assignment at -O2 and above.
    if (roots.size() > 1) sides.back()->name = std::string(1, sides.size() == 1 ? 'A' : 'B');
    sides.back()->root = root;
    sides.back()->program = sides.size() == 2 && !otherServer.empty() ? otherServer : BRINEBASH_SCORED_PATH;
    if (!StartServer(*sides.back())) return 1;
  }
  for (const auto& side : sides) {
    if (!side->name.empty())
      std::printf("%s: %s served by %s\n", side->name.c_str(), side->root.c_str(), side->program.c_str());
  }
  std::printf("load average before: %s\n%-6s", LoadAverage().c_str(), "run");
  for (const std::string& column : kColumns) std::printf(" %12s", column.c_str());
  std::printf("\n");

  for (int run = 1; run <= runs; ++run) {
    // A B, then B A: neither side always goes first after a pause.
    for (size_t k = 0; k < sides.size(); ++k) {
      Side& side = *sides[run % 2 == 1 ? k : sides.size() - 1 - k];
      if (!LoadOnce(side, run)) return 1;
    }
  }
  for (const auto& side : sides) PrintMedians(*side);
  if (sides.size() == 2) {
    const double a = Median(sides[0]->seen["first-frame"]);
    const double b = Median(sides[1]->seen["first-frame"]);
    std::printf("first frame, median: A %.0f ms, B %.0f ms, B / A %.2f\n", a, b, a > 0 ? b / a : 0.0);
  }
  std::printf("load average after: %s\n", LoadAverage().c_str());
  return 0;
}
