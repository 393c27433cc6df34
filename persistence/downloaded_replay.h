#pragma once
// A replay as a server answered for it, checked before anything steps it:
// the replay to watch, or why it cannot be watched, the same way for the
// world's best page, `--replay URL` and the browser's watch link. Bytes from
// the network are untrusted: they pass the same size cap and DecodeReplay's
// checks as a replay file.

#include <optional>
#include <string>

#include "replay/replay_format.h"

struct Download;

// Why a downloaded replay cannot be watched, for the page's one line.
enum class ReplayFailure { None, Unreachable, CutOff, Missing, Damaged, OtherRules };

struct DownloadedReplay {
  std::optional<Replay> replay;
  ReplayFailure failure = ReplayFailure::None;
  std::string problem;  // without a replay: one line saying why, empty when nothing
};

// `what` names the replay at the start of the line ("replay 7", its
// address). No answer at all says the transfer's error, or nothing when the
// download layer has told of it already; 404 and 410 are an unknown game;
// any other failing status says the status; an answer over kMostReplayBytes
// or a 200 that does not decode (cut off, damaged, recorded by other rules)
// says why.
DownloadedReplay ReplayFromDownload(const std::string& what, const Download& answer);
