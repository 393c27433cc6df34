#include "persistence/remote_replay.h"

namespace {
RemoteFailure DecodeFailure(const std::string& problem) {
  const bool otherRules = problem.find("rules version") != std::string::npos ||
                          problem.find("format version") != std::string::npos;
  return otherRules ? RemoteFailure::OtherRules : RemoteFailure::Damaged;
}
}  // namespace

bool IsReplayUrl(std::string_view text) {
  return text.substr(0, 7) == "http://" || text.substr(0, 8) == "https://";
}

RemoteReplay FetchRemoteReplay(const std::string& url, const ReplayCache& cache,
                               DownloadProgress& progress) {
  RemoteReplay result;
  if (std::optional<std::string> kept = cache.Find(url)) {
    // A kept file that no longer decodes (damaged on the disk) is fetched again.
    std::string problem;
    result.replay = DecodeReplay(*kept, problem);
    if (result.replay) {
      result.fromCache = true;
      return result;
    }
  }

  // One byte over the cap shows an answer too large for a replay.
  const FileDownload download = DownloadFile(url, kMostReplayBytes + 1, progress);
  if (download.tooLarge) {
    result.failure = RemoteFailure::Damaged;
    result.problem = "the answer is larger than a replay can be";
    return result;
  }
  if (!download.completed || download.status != 200) {
    if (download.status == 200)
      result.failure = RemoteFailure::CutOff;
    else if (download.status == 404 || download.status == 410)
      result.failure = RemoteFailure::Missing;
    else
      result.failure = RemoteFailure::Unreachable;
    result.problem = download.status >= 400 ? "the server answered " + std::to_string(download.status)
                                            : download.error;
    return result;
  }
  result.replay = DecodeReplay(download.body, result.problem);
  if (!result.replay) {
    result.failure = DecodeFailure(result.problem);
    return result;
  }
  cache.Keep(url, download.body, result.cacheProblem);
  return result;
}
