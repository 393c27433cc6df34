/*
 * Puts the cache lookup and the download check into one result type, so callers handle a cached
 * replay and a downloaded one the same way.
 */
#include "persistence/remote_replay.h"

#include "persistence/url_download.h"

bool IsReplayUrl(std::string_view text) {
  return text.substr(0, 7) == "http://" || text.substr(0, 8) == "https://";
}

std::optional<RemoteReplay> CachedReplay(const std::string& url, const ReplayCache& cache) {
  std::optional<std::string> kept = cache.Find(url);
  if (!kept) return std::nullopt;
  RemoteReplay result;
  std::string problem;
  result.replay = DecodeReplay(*kept, problem);
  // A cached file that no longer decodes counts as not cached, so the caller downloads it again.
  if (!result.replay) return std::nullopt;
  result.fromCache = true;
  return result;
}

RemoteReplay KeepDownloadedReplay(const std::string& url, const std::string& what,
                                  const Download& answer, const ReplayCache& cache) {
  DownloadedReplay checked = ReplayFromDownload(what, answer);
  RemoteReplay result;
  result.failure = checked.failure;
  result.problem = std::move(checked.problem);
  result.replay = std::move(checked.replay);
  // The replay stays usable even when it cannot be kept; only cacheProblem records the failure.
  if (result.replay) cache.Keep(url, answer.body, result.cacheProblem);
  return result;
}
