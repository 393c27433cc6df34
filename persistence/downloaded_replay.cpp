/*
 * Turns one Download into a DownloadedReplay by checking, in order, size, transport, status,
 * completeness and then decoding, so the first cause found is the one reported.
 */
#include "persistence/downloaded_replay.h"

#include "persistence/url_download.h"

namespace {
ReplayFailure DecodeFailure(const std::string& problem) {
  // A decode message naming a rules or format version marks a replay made under other rules, and
  // any other decode message counts as damage.
  const bool otherRules = problem.find("rules version") != std::string::npos ||
                          problem.find("format version") != std::string::npos;
  return otherRules ? ReplayFailure::OtherRules : ReplayFailure::Damaged;
}
}  // namespace

DownloadedReplay ReplayFromDownload(const std::string& what, const Download& answer) {
  DownloadedReplay result;
  std::string why;
  if (answer.tooLarge) {
    result.failure = ReplayFailure::Damaged;
    why = "the answer is larger than a replay can be";
  } else if (answer.status == 0) {
    result.failure = ReplayFailure::Unreachable;
    why = answer.error;
  } else if (answer.status == 404 || answer.status == 410) {
    result.failure = ReplayFailure::Missing;
    why = "no such replay on the score server";
  } else if (answer.status != 200) {
    result.failure = ReplayFailure::Unreachable;
    why = "the score server answered " + std::to_string(answer.status);
  } else if (!answer.completed) {
    result.failure = ReplayFailure::CutOff;
    why = answer.error.empty() ? "the download was cut off" : answer.error;
  } else {
    result.replay = DecodeReplay(answer.body, why);
    if (result.replay) return result;
    result.failure = DecodeFailure(why);
  }
  // An empty reason, such as status 0 with an empty error, leaves problem empty.
  if (!why.empty()) result.problem = what + ": " + why;
  return result;
}
