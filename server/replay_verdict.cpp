#include "server/replay_verdict.h"

#include <time.h>

#include "replay/playback.h"
#include "replay/replay_format.h"

namespace {

double ThreadCpuSeconds() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

// Measured: a real game at 60 frames a second costs about 0.5 µs an update
// in an optimised build, 30 µs a second of game time (tools/bench-scored).
// The budget allows about 8 times that, and a floor far above what a short
// game costs, for the 0 ms updates a game records and for slower machines
// and debugging builds: a 3.5-minute game gets 0.3 s, an hour's game 1.15 s,
// so that no upload holds a verifier for long.
constexpr double kSecondsPerGameMs = 0.25e-6;
constexpr double kFloorSeconds = 0.25;

}  // namespace

bool PlausibleGameTime(uint64_t gameMs, int64_t elapsedSeconds) {
  const double game = double(gameMs) / 1000.0;
  const double elapsed = double(elapsedSeconds);
  return game <= elapsed + 2.0 && elapsed <= game * 1.25 + 45.0;
}

bool ReplaySizeFits(size_t bytes, uint64_t gameMs) {
  return bytes <= kReplayBytesBase + kReplayBytesPerSecond * (gameMs / 1000);
}

double VerifyCpuSeconds(uint64_t gameMs) {
  return kFloorSeconds + double(gameMs) * kSecondsPerGameMs;
}

std::optional<uint64_t> ReplayGameMs(const std::string& steps) {
  ReplayStepReader reader(steps);
  ReplayStep step;
  uint64_t run = 0, ms = 0;
  while (reader.NextRun(step, run)) ms += step.ms * run;
  if (!reader.problem().empty()) return std::nullopt;
  return ms;
}

ReplayVerdict JudgeReplay(const std::string& bytes, uint64_t ticketState, int64_t elapsedSeconds,
                          const std::function<bool()>& stopAsked, double cpuSeconds) {
  ReplayVerdict verdict;
  std::string problem;
  const std::optional<Replay> replay = DecodeReplay(bytes, problem);
  if (!replay) {
    verdict.reason = problem;
    return verdict;
  }
  if (replay->header.generatorState != ticketState) {
    verdict.reason = "its generator start is not the ticket's";
    return verdict;
  }
  const std::optional<uint64_t> gameMs = ReplayGameMs(replay->steps);
  if (!gameMs || !PlausibleGameTime(*gameMs, elapsedSeconds)) {
    verdict.reason = "implausible game time";
    return verdict;
  }
  if (!ReplaySizeFits(bytes.size(), *gameMs)) {
    verdict.reason = "the replay is larger than its game time allows";
    return verdict;
  }
  const double budgetEnds = ThreadCpuSeconds() + (cpuSeconds < 0 ? VerifyCpuSeconds(*gameMs) : cpuSeconds);
  const ReplayCheck check = CheckReplay(*replay, nullptr, [&] {
    verdict.interrupted = stopAsked && stopAsked();
    return !verdict.interrupted && ThreadCpuSeconds() < budgetEnds;
  });
  if (verdict.interrupted) {
    verdict.reason = "the server is stopping";
    return verdict;
  }
  if (check.stopped) {
    verdict.reason = check.problem;
    return verdict;
  }
  if (!check.matches) {
    verdict.reason = "does not replay to its score";
    return verdict;
  }
  verdict.verified = true;
  verdict.score = check.score;
  return verdict;
}
