#pragma once
// The world's best games: the score server's ten best verified games of the
// week and of all time, side by side, the player's own best marked. The
// boards and a chosen game's replay are fetched in the background, with a
// progress bar while a replay comes; the page says in one line when
// something fails (and stderr says why, once) and stays usable. Drawn over
// the title menu's sea by the game screen, which owns it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/page_choice.h"
#include "frontend/text_line.h"
#include "persistence/pending_download.h"
#include "persistence/remote_replay.h"
#include "persistence/top_games.h"
#include "replay/replay_format.h"

// The page's lines, in the game's words.
constexpr const char* kWorldBestFetching = "Asking the score server for the best games...";
constexpr const char* kWorldBestUnreachable = "The score server cannot be reached";
constexpr const char* kWorldBestBadBoard = "The score server's list cannot be read";
constexpr const char* kWorldBestEmpty = "No verified games yet";
constexpr const char* kWorldBestDownloading = "Downloading the replay...";
constexpr const char* kWorldBestCutOff = "The download was cut off";
constexpr const char* kWorldBestMissing = "That replay is no longer on the server";
constexpr const char* kWorldBestDamaged = "That replay is damaged";
constexpr const char* kWorldBestOtherRules = "That replay is of other rules";
constexpr const char* kWorldBestNotKept = "The replay could not be kept in the cache";
constexpr const char* kWorldBestHint = "Arrows choose, Return watches, Escape goes back";

// The one line for a replay that could not be watched.
const char* ReplayFailureLine(ReplayFailure failure);

class WorldBestPage {
 public:
  WorldBestPage();
  ~WorldBestPage();
  WorldBestPage(const WorldBestPage&) = delete;
  WorldBestPage& operator=(const WorldBestPage&) = delete;

  // Shows the page and asks the server for its boards afresh. The player's
  // name and best score pick the row to mark.
  void Open(const std::string& server, const std::string& playerName, int32_t playerBest);
  // The keys, and what the fetches brought.
  PageChoice Update();
  // The replay behind WatchWorldBest, once.
  std::optional<Replay> TakeReplay();
  void Draw();

  // For tests: the rows shown, the column and row chosen, the line shown.
  const std::vector<TopGame>& Board(int32_t column) const { return boards_[column]; }
  int32_t column() const { return column_; }
  int32_t row() const { return row_; }
  const std::string& line() const { return line_; }

 private:
  struct Pictures;
  void ShowBoards(TopBoards boards);
  void ChooseRow();
  void Finish(const Download& answer);
  void Say(const char* line, const std::string& why);
  void ClearRows();

  std::string server_;
  std::string playerName_;
  int32_t playerBest_ = 0;
  PendingDownload week_, allTime_;  // the boards' requests
  std::optional<Download> weekAnswer_;   // the week's, until all time's comes
  PendingDownload replay_;
  std::string replayUrl_;
  std::vector<TopGame> boards_[2];  // 0 the week, 1 all time
  int32_t ownRow_[2] = {-1, -1};
  int32_t column_ = 0;
  int32_t row_ = 0;
  std::string line_;
  std::optional<Replay> ready_;

  // Rendered once a board arrives, not every frame.
  std::unique_ptr<Pictures> pictures_;
  std::vector<Texture*> rowTexts_[2][3];  // name, score, date of every row
  TextLine lineText_;
};
