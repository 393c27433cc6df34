/*
 * Runs the page that lists the world's best games in two columns, this week and all time. Open
 * starts both board downloads, and Update keeps the week answer until the all-time one comes, then
 * turns both boards into row textures and moves the selection. Choosing a row takes its replay
 * from the cache or starts a download that Finish checks. Once a replay is ready, Update returns
 * WatchWorldBest until TakeReplay hands it over.
 */
#include "frontend/world_best_page.h"

#include <algorithm>
#include <cstdio>

#include "frontend/number_text.h"
#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"
#include "shell/controls.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {
constexpr int kRowPoints = 19;
constexpr int kHeadPoints = 24;
constexpr float kColumnLeft[2] = {48.0f, 536.0f};
constexpr float kColumnWidth = 440.0f;
constexpr float kHeadTop = 300.0f;
constexpr float kRowTop = 342.0f;
constexpr float kRowSpacing = 29.0f;
// Within a column: the name from its left, the score ending, the date.
constexpr float kNameLeft = 14.0f;
constexpr float kNameRight = 262.0f;
constexpr float kScoreRight = 318.0f;
constexpr float kDateLeft = 334.0f;
constexpr float kLineTop = 650.0f;
constexpr float kHintTop = 725.0f;
constexpr float kProgressLeft = 312.0f;
constexpr float kProgressRight = 712.0f;
constexpr float kProgressTop = 684.0f;

constexpr TextColor kCream{245, 230, 194, 255};
constexpr TextColor kGold{255, 222, 128, 255};
constexpr TextColor kGrey{220, 220, 220, 220};

const char* const kHeads[2] = {"This week", "All time"};

// The text rendered, shortened with "..." until it is at most maxWidth wide.
Texture* FittedText(Font* font, const std::string& text, float maxWidth, TextColor color) {
  std::string kept = text;
  std::string shown = text;
  // Each pass renders and measures, then drops one more character. Once nothing is left to drop,
  // "..." alone is returned, whatever its width, and a null render ends the loop at once.
  for (;;) {
    Texture* texture = RenderTextTexture(font, shown.c_str(), color);
    if (texture == nullptr || float(texture->width) <= maxWidth || kept.empty()) return texture;
    DestroyTexture(texture);
    // Drop the last character (a whole UTF-8 sequence) before the "...".
    while (!kept.empty() && (uint8_t(kept.back()) & 0xC0) == 0x80) kept.pop_back();
    if (!kept.empty()) kept.pop_back();
    shown = kept + "...";
  }
}
}  // namespace

// Loads in its constructor and frees in its destructor. The column heads and the hint are rendered
// once, with the fonts opened here.
struct WorldBestPage::Pictures {
  Texture* title = nullptr;
  Texture* shade = nullptr;  // the black that dims the sea under the lists
  Texture* track = nullptr;
  Texture* fill = nullptr;
  Texture* heads[2] = {};
  Texture* hint = nullptr;
  Font* rowFont = nullptr;
  Font* headFont = nullptr;

  Pictures() {
    title = LoadTexture("Resource/title.png");
    shade = LoadTexture("Resource/black.png");
    track = LoadTexture("Resource/watch/track.png");
    fill = LoadTexture("Resource/watch/fill.png");
    rowFont = OpenFont("Resource/LiberationSans-Bold.ttf", kRowPoints);
    headFont = OpenFont("Resource/LiberationSans-Bold.ttf", kHeadPoints);
    for (int32_t c = 0; c < 2; ++c) heads[c] = RenderTextTexture(headFont, kHeads[c], kGold);
    hint = RenderTextTexture(rowFont, kWorldBestHint, kGrey);
  }
  ~Pictures() {
    for (Texture* t : {title, shade, track, fill, heads[0], heads[1], hint}) DestroyTexture(t);
    CloseFont(rowFont);
    CloseFont(headFont);
  }
};

// Maps each failure to its status line; a value outside the listed cases falls back to the damaged
// line.
const char* ReplayFailureLine(ReplayFailure failure) {
  switch (failure) {
    case ReplayFailure::None:
      return "";
    case ReplayFailure::Unreachable:
      return kWorldBestUnreachable;
    case ReplayFailure::CutOff:
      return kWorldBestCutOff;
    case ReplayFailure::Missing:
      return kWorldBestMissing;
    case ReplayFailure::Damaged:
      return kWorldBestDamaged;
    case ReplayFailure::OtherRules:
      return kWorldBestOtherRules;
  }
  return kWorldBestDamaged;
}

WorldBestPage::WorldBestPage() = default;

WorldBestPage::~WorldBestPage() {
  ClearRows();
  lineText_.Clear();
}

void WorldBestPage::Open(const std::string& server, const std::string& playerName,
                         int32_t playerBest) {
  // The pictures load on the first Open only and stay for later opens.
  if (!pictures_) pictures_ = std::make_unique<Pictures>();
  server_ = server;
  playerName_ = playerName;
  playerBest_ = playerBest;
  // A replay from an earlier visit, still downloading or ready, is dropped and the old rows are
  // freed, so the page starts afresh for this server and name.
  replay_.GiveUp();
  ready_.reset();
  weekAnswer_.reset();
  ClearRows();
  column_ = row_ = 0;
  // Both boards asked for at once.
  if (week_.Get(TopGamesUrl(server, TopPeriod::Week)) &&
      allTime_.Get(TopGamesUrl(server, TopPeriod::AllTime))) {
    line_ = kWorldBestFetching;
  } else {
    // The && stops at a failed week request; when only the all-time one fails, the started week
    // request is given up so that its answer is not left pending.
    week_.GiveUp();
    Say(kWorldBestUnreachable, "cannot start a thread for the download");
  }
}

void WorldBestPage::Say(const char* line, const std::string& why) {
  line_ = line;
  // An empty reason: the download layer has said it already.
  if (!why.empty()) std::fprintf(stderr, "brinebash: %s\n", why.c_str());
}

void WorldBestPage::ClearRows() {
  for (auto& column : rowTexts_)
    for (auto& texts : column) {
      for (Texture* t : texts) DestroyTexture(t);
      texts.clear();
    }
  for (int32_t c = 0; c < 2; ++c) {
    boards_[c].clear();
    // -1: no row of the player's on that board.
    ownRow_[c] = -1;
  }
}

void WorldBestPage::ShowBoards(TopBoards boards) {
  if (!boards.problem.empty()) {
    Say(boards.unreadable ? kWorldBestBadBoard : kWorldBestUnreachable,
        "the best games from " + server_ + ": " + boards.problem);
    return;
  }
  boards_[0] = std::move(boards.week);
  boards_[1] = std::move(boards.allTime);
  line_ = boards_[0].empty() && boards_[1].empty() ? kWorldBestEmpty : "";
  for (int32_t c = 0; c < 2; ++c) {
    for (size_t i = 0; i < boards_[c].size(); ++i) {
      const TopGame& game = boards_[c][i];
      // The best game of the player's on the board: the first under their name.
      const bool own = ownRow_[c] < 0 && !playerName_.empty() && game.name == playerName_;
      if (own) ownRow_[c] = int32_t(i);
      const TextColor color = own ? kGold : kCream;
      const std::string name = NumberToText(int32_t(i + 1)) + "  " + game.name;
      // Each column keeps three lists (name, score, date) index for index with its board, because
      // Draw walks them together; the name, such as "3  " and the player's name, is fitted to 248
      // pixels.
      rowTexts_[c][0].push_back(FittedText(pictures_->rowFont, name, kNameRight - kNameLeft, color));
      rowTexts_[c][1].push_back(
          RenderTextTexture(pictures_->rowFont, NumberToText(game.score).c_str(), color));
      rowTexts_[c][2].push_back(RenderTextTexture(pictures_->rowFont, game.date.c_str(), color));
    }
  }
  // Start on a board that has rows.
  if (boards_[0].empty() && !boards_[1].empty()) column_ = 1;
}

void WorldBestPage::ChooseRow() {
  const std::vector<TopGame>& board = boards_[column_];
  // Guards an empty board, where row 0 has no game.
  if (row_ >= int32_t(board.size())) return;
  replayUrl_ = TopReplayUrl(server_, board[size_t(row_)]);
  // A cached copy is ready at once, with no download; otherwise the file is fetched, capped at
  // kMostReplayBytes.
  if (std::optional<RemoteReplay> kept = CachedReplay(replayUrl_, ReplayCache(ReplayCacheFolder()))) {
    line_.clear();
    ready_ = std::move(kept->replay);
  } else if (replay_.GetFile(replayUrl_, kMostReplayBytes)) {
    line_ = kWorldBestDownloading;
  } else {
    Say(kWorldBestUnreachable, "cannot start a thread for the download");
  }
}

void WorldBestPage::Finish(const Download& answer) {
  RemoteReplay result = KeepDownloadedReplay(replayUrl_, "the replay from " + server_, answer,
                                             ReplayCache(ReplayCacheFolder()));
  if (!result.replay) {
    Say(ReplayFailureLine(result.failure), result.problem);
    return;
  }
  // Watched all the same; the page says so once watching is over.
  if (!result.cacheProblem.empty())
    Say(kWorldBestNotKept, "cannot keep the replay in the cache: " + result.cacheProblem);
  else
    line_.clear();
  ready_ = std::move(result.replay);
}

PageChoice WorldBestPage::Update() {
  // The week answer waits in weekAnswer_ until the all-time one also comes, so both boards are
  // read together.
  if (!weekAnswer_) weekAnswer_ = week_.Take();
  if (weekAnswer_) {
    if (std::optional<Download> allTime = allTime_.Take()) {
      ShowBoards(ReadTopBoards(*weekAnswer_, *allTime));
      weekAnswer_.reset();
    }
  }
  if (std::optional<Download> answer = replay_.Take()) Finish(*answer);
  // Answered before any key, every frame, until TakeReplay empties ready_.
  if (ready_) return PageChoice::WatchWorldBest;

  if (KeyPressed(kKeyEscape) || MenuBackPressed()) {
    // What is still on its way is dropped when it comes.
    week_.GiveUp();
    allTime_.GiveUp();
    weekAnswer_.reset();
    replay_.GiveUp();
    return PageChoice::BackToStats;
  }
  // While a replay downloads, only Escape or Back acts, so the chosen row cannot change under it.
  if (replay_.Waiting()) return PageChoice::None;
  const int32_t rows = int32_t(boards_[column_].size());
  if (MenuUpPressed() && row_ > 0) row_ -= 1;
  if (MenuDownPressed() && row_ + 1 < rows) row_ += 1;
  // Left and right together cancel out, and switching to an empty board is refused; the row is
  // clamped, so row 7 on a board of 3 becomes row 2.
  if (MenuLeftPressed() != MenuRightPressed()) {
    const int32_t other = MenuRightPressed() ? 1 : 0;
    if (!boards_[other].empty()) {
      column_ = other;
      row_ = std::min(row_, int32_t(boards_[other].size()) - 1);
    }
  }
  if (MenuChoosePressed() && rows > 0) ChooseRow();
  return PageChoice::None;
}

std::optional<Replay> WorldBestPage::TakeReplay() {
  // A moved-from optional still holds a value, so the reset is what stops Update from answering
  // WatchWorldBest again.
  std::optional<Replay> replay = std::move(ready_);
  ready_.reset();
  return replay;
}

void WorldBestPage::Draw() {
  // Nothing is drawn before the first Open has loaded the pictures.
  if (!pictures_) return;
  const Pictures& p = *pictures_;
  DrawSprite(p.title, 512.0f, 70.0f, float(p.title->width / 2), 0.0f, 0.0f);
  // The sea dimmed under the lists, so that the rows read on any wave.
  SetDrawColor(1.0f, 1.0f, 1.0f, 0.55f);
  // From 12 pixels above the heads to 8 below the tenth row: 288 to 640.
  DrawStretched(p.shade, 24.0f, 1000.0f, kHeadTop - 12.0f, kRowTop + 10.0f * kRowSpacing + 8.0f, 0.0f,
                0.0f, 0.0f);
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);

  for (int32_t c = 0; c < 2; ++c) {
    const float left = kColumnLeft[c];
    Texture* head = p.heads[c];
    DrawSprite(head, left + kColumnWidth / 2.0f, kHeadTop, float(head->width / 2), 0.0f, 0.0f);
    for (size_t i = 0; i < rowTexts_[c][0].size(); ++i) {
      const float top = kRowTop + kRowSpacing * float(i);
      // The selected row is backed by the track picture, drawn first so that the texts lie on it.
      if (c == column_ && int32_t(i) == row_) {
        DrawStretched(p.track, left, left + kColumnWidth, top - 2.0f, top + kRowSpacing - 3.0f, 0.0f,
                      0.0f, 0.0f);
      }
      if (Texture* name = rowTexts_[c][0][i]) DrawSprite(name, left + kNameLeft, top, 0.0f, 0.0f, 0.0f);
      if (Texture* score = rowTexts_[c][1][i])
        DrawSprite(score, left + kScoreRight - float(score->width), top, 0.0f, 0.0f, 0.0f);
      if (Texture* date = rowTexts_[c][2][i]) DrawSprite(date, left + kDateLeft, top, 0.0f, 0.0f, 0.0f);
    }
  }

  if (!line_.empty()) {
    Texture* line = lineText_.Show(p.rowFont, line_);
    if (line) DrawSprite(line, 512.0f, kLineTop, float(line->width / 2), 0.0f, 0.0f);
  }
  if (replay_.Waiting()) {
    const float trackHalf = float(p.track->height) / 2.0f;
    DrawStretched(p.track, kProgressLeft, kProgressRight, kProgressTop - trackHalf,
                  kProgressTop + trackHalf, 0.0f, 0.0f, 0.0f);
    const float done = replay_.Progress();
    if (done > 0.0f)
      DrawStretched(p.fill, kProgressLeft, kProgressLeft + (kProgressRight - kProgressLeft) * done,
                    kProgressTop - trackHalf, kProgressTop + trackHalf, 0.0f, 0.0f, 0.0f);
  }
  DrawSprite(p.hint, 512.0f, kHintTop, float(p.hint->width / 2), 0.0f, 0.0f);
}
