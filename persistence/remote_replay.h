#pragma once
// A replay watched from a score server: taken from the replay cache when it
// is there, else downloaded and kept there. Bytes from the network are
// untrusted: they pass the same size cap and DecodeReplay's checks as a
// replay file before anything steps them, and only a replay that passes is
// kept.

#include <optional>
#include <string>
#include <string_view>

#include "persistence/replay_cache.h"
#include "persistence/url_download.h"
#include "replay/replay_format.h"

// Why a replay from a server could not be watched, for the one line the
// game shows.
enum class RemoteFailure { None, Unreachable, CutOff, Missing, Damaged, OtherRules };

struct RemoteReplay {
  std::optional<Replay> replay;
  RemoteFailure failure = RemoteFailure::None;
  std::string problem;       // why, for stderr, when there is no replay
  std::string cacheProblem;  // why a good download could not be kept
  bool fromCache = false;
};

// Whether a --replay argument names a replay on a server.
bool IsReplayUrl(std::string_view text);

// Blocks for the download; meant for a background thread or the start.
RemoteReplay FetchRemoteReplay(const std::string& url, const ReplayCache& cache,
                               DownloadProgress& progress);
