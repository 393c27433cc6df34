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

}  // namespace

bool PlausibleGameTime(uint64_t gameMs, int64_t elapsedSeconds) {
  const double game = double(gameMs) / 1000.0;
  const double elapsed = double(elapsedSeconds);
  return game <= elapsed + 2.0 && elapsed <= game * 1.25 + 45.0;
}

bool ReplaySizeFits(size_t bytes, uint64_t gameMs) {
  return bytes <= kReplayBytesBase + kReplayBytesPerSecond * (gameMs / 1000);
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
  const double budgetEnds = ThreadCpuSeconds() + cpuSeconds;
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
