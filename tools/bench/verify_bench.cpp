// How many replays a second this machine verifies: threads that each judge a
// replay file again and again, as the score server's verifiers do with an
// upload (decode, generator start, game time, the whole replay under the CPU
// budget). tools/bench-scored runs it beside a rank-query run.
//
// Usage: brinebash_verify_bench REPLAY THREADS SECONDS
//        brinebash_verify_bench REPLAY --count N
// The second form judges the replay N times on one thread and stops: run
// under callgrind with two counts, the difference in instructions is the
// cost of the verifications alone, which the machine's load does not change.

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "replay/replay_format.h"
#include "server/replay_verdict.h"

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: %s REPLAY THREADS SECONDS\n       %s REPLAY --count N\n",
                 argv[0], argv[0]);
    return 2;
  }
  std::ifstream file(argv[1], std::ios::binary);
  std::stringstream bytes;
  bytes << file.rdbuf();
  const std::string replay = bytes.str();
  std::string problem;
  const auto decoded = DecodeReplay(replay, problem);
  if (!decoded) {
    std::fprintf(stderr, "%s: %s\n", argv[1], problem.c_str());
    return 1;
  }
  const uint64_t gameMs = ReplayGameMs(decoded->steps).value_or(0);
  // As if uploaded right after the game: the time bound holds.
  const int64_t elapsed = static_cast<int64_t>(gameMs / 1000 + 5);
  if (std::string(argv[2]) == "--count") {
    const long count = std::atol(argv[3]);
    long refused = 0;
    for (long i = 0; i < count; ++i)
      refused += !JudgeReplay(replay, decoded->header.generatorState, elapsed).verified;
    std::printf("%ld verifications, %ld refused\n", count, refused);
    return refused > 0 ? 1 : 0;
  }
  const int threads = std::max(1, std::atoi(argv[2]));
  const double seconds = std::atof(argv[3]);

  std::atomic<bool> stop{false};
  std::atomic<long> verified{0}, refused{0};
  std::vector<std::thread> workers;
  const auto start = std::chrono::steady_clock::now();
  for (int i = 0; i < threads; ++i) {
    workers.emplace_back([&] {
      while (!stop) {
        const ReplayVerdict verdict = JudgeReplay(replay, decoded->header.generatorState, elapsed);
        (verdict.verified ? verified : refused)++;
      }
    });
  }
  std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
  stop = true;
  for (std::thread& worker : workers) worker.join();
  const double took = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%d threads, %.1f s: %ld verified, %ld refused, %.1f verifications/s (%llu updates, %.1f s of game each)\n",
              threads, took, verified.load(), refused.load(), double(verified + refused) / took,
              static_cast<unsigned long long>(decoded->header.updateCount), double(gameMs) / 1000.0);
  return refused > 0 ? 1 : 0;
}
