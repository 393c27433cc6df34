#pragma once
// A replay watched from a score server: taken from the replay cache when it
// is there, else downloaded, checked (persistence/downloaded_replay.h) and
// kept there; only a replay that passes is kept.

#include <optional>
#include <string>
#include <string_view>

#include "persistence/downloaded_replay.h"
#include "persistence/replay_cache.h"
#include "replay/replay_format.h"

struct Download;

struct RemoteReplay {
  std::optional<Replay> replay;
  ReplayFailure failure = ReplayFailure::None;
  std::string problem;       // without a replay: one line saying why
  std::string cacheProblem;  // why a good download could not be kept
  bool fromCache = false;
};

// Whether a --replay argument names a replay on a server.
bool IsReplayUrl(std::string_view text);

// The replay kept for the address, when it is there and still decodes (a
// file damaged on the disk is downloaded again).
std::optional<RemoteReplay> CachedReplay(const std::string& url, const ReplayCache& cache);

// The server's answer for the address checked, a good one kept in the cache;
// `what` names the replay in the line.
RemoteReplay KeepDownloadedReplay(const std::string& url, const std::string& what,
                                  const Download& answer, const ReplayCache& cache);
