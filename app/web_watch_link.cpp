#include "app/web_watch_link.h"

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>

#include "game/watch.h"
#include "persistence/background_download.h"
#include "persistence/score_server.h"
#include "replay/replay_format.h"

namespace {

// The board's ids are decimal numbers.
bool IsReplayId(const std::string& id) {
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
  // No answer at all: the download layer has said the server cannot be reached.
  if (answer.status == 0) return;
  const std::string what = "replay " + id + ": ";
  if (answer.status == 404) return Say(what + "no such replay on the score server");
  if (!answer.completed || answer.status != 200)
    return Say(what + "the score server answered " + std::to_string(answer.status));
  std::string problem;
  std::optional<Replay> replay = DecodeReplay(answer.body, problem);
  if (!replay) return Say(what + problem);
  StartWatching(screen, std::move(*replay));
}

}  // namespace

void WatchLinkedReplay(EngineScreen& screen) {
  const char* setting = std::getenv("BRINEBASH_WATCH");
  if (setting == nullptr || setting[0] == '\0') return;
  const std::string id = setting;
  if (!IsReplayId(id)) return Say("this watch link names no replay on the board");
  GetInBackground(
      ReplayUrl(ScoreServerAddress(), id),
      [&screen, id](const Download& answer, bool) { WatchAnswer(screen, id, answer); },
      kMostReplayBytes);
}
