/*
 * Reads a replay id from BRINEBASH_WATCH, accepts it only as decimal digits, and downloads that
 * replay from the score server in the background. When the answer arrives, WatchAnswer turns it
 * into a replay and starts watching it on the screen, or prints the problem in one line.
 */
#include "app/web_watch_link.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "game/watch.h"
#include "persistence/background_download.h"
#include "persistence/downloaded_replay.h"
#include "persistence/score_server.h"
#include "replay/replay_format.h"

namespace {

// The board's ids are decimal numbers.
bool IsReplayId(const std::string& id) {
  // At most 19 digits; an empty id or any other character is refused.
  if (id.empty() || id.size() > 19) return false;
  for (char c : id)
    if (c < '0' || c > '9') return false;
  return true;
}

// One line, said on the page as the game's other messages are.
void Say(const std::string& line) {
  std::fprintf(stderr, "brinebash: %s\n", line.c_str());
  std::fflush(stderr);
}

void WatchAnswer(EngineScreen& screen, const std::string& id, const Download& answer) {
  DownloadedReplay downloaded = ReplayFromDownload("replay " + id, answer);
  if (downloaded.replay) {
    StartWatching(screen, std::move(*downloaded.replay));
  } else if (!downloaded.problem.empty()) {
    Say(downloaded.problem);
  }
}

}  // namespace

void WatchLinkedReplay(EngineScreen& screen) {
  const char* setting = std::getenv("BRINEBASH_WATCH");
  if (setting == nullptr || setting[0] == '\0') return;
  const std::string id = setting;
  if (!IsReplayId(id)) return Say("this watch link names no replay on the board");
  GetFileInBackground(
      ReplayUrl(ScoreServerAddress(), id), kMostReplayBytes,
      [&screen, id](const Download& answer, bool) { WatchAnswer(screen, id, answer); }, nullptr);
}
