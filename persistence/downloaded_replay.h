#pragma once
// A board game's replay as the score server answered for it: the replay to
// watch, or the one line that says why it cannot be watched.

#include <optional>
#include <string>

#include "replay/replay_format.h"

struct Download;

struct DownloadedReplay {
  std::optional<Replay> replay;
  std::string problem;  // without a replay: what to say, empty when nothing
};

// `id` names the game in the line. No answer at all says nothing (the
// download layer tells of an unreachable server); 404 is an unknown game;
// any other failure says the status; a 200 that does not decode (cut off,
// damaged, recorded by other rules) says why.
DownloadedReplay ReplayFromDownload(const std::string& id, const Download& answer);
