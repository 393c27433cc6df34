/*
 * Runs the game-over page. BeginGameOver sets it up for a score, RecordGameOver writes the result
 * once, and UpdateGameOver fades the lines in and counts the shown score up at countSpeed. When
 * the count ends, EndCountUp shows what was recorded and asks for the rank, a query that rankToAsk
 * limits to one per game over. DrawGameOver then draws whatever state the update left.
 */
#include "frontend/game_over.h"

#include <algorithm>

#include "frontend/rank_text.h"
#include "persistence/game_ticket.h"
#include "persistence/player_files.h"
#include "persistence/recorder.h"
#include "persistence/score_client.h"
#include "render/digits.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "shell/controls.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {
constexpr float kFadeInSpeed = 5.0f;  // a line fades in over 0.2 s
constexpr float kSlide = 20.0f;       // pixels a line rises while it fades in

void FadeLine(GameOverLine& line, float t) {
  line.delay -= t;
  if (line.delay < 0.0f && line.opacity < 1.0f)
    line.opacity = std::min(1.0f, line.opacity + kFadeInSpeed * t);
}

void AskRank(GameOverPage& page, const BestScore& best) {
  if (!page.rankToAsk) return;
  page.rankToAsk = false;
  // The old rank text is destroyed so that no stale rank is drawn before the new answer is
  // rendered.
  DestroyTexture(page.gameOverRankText);
  page.gameOverRankText = nullptr;
  // The best as the count-up's end left it: the rank is always that of the best.
  StartRankQuery(best.value);
}

// The count-up has reached the final score: the page shows what the fall
// recorded, and asks for the rank.
void EndCountUp(GameOverPage& page, const PlayerFiles& files) {
  // Snaps the count to the final score, including when the player leaves early.
  page.shownScore = float(page.finalScore);
  page.newBest = page.recordedNewBest;
  page.shownBest = files.best.value;
  AskRank(page, files.best);
}

// The y offset of a line that has not finished fading in.
float Slide(const GameOverLine& line) { return (1.0f - line.opacity) * kSlide; }

void DrawCentred(Texture* texture, float x, float y) {
  DrawSprite(texture, x, y, float(texture->width / 2), float(texture->height / 2), 0.0f);
}
}  // namespace

void LoadGameOverContent(GameOverPage& page, _TTF_Font* font) {
  GameOverPictures& p = page.pictures;
  p.font = font;
  p.title = LoadTexture("Resource/gameover.png");
  p.scoreLabel = LoadTexture("Resource/score.png");
  p.bestLabel = LoadTexture("Resource/high.png");
  p.newBestBadge = LoadTexture("Resource/hscore_new.png");
  p.digits = LoadDigitSet("Resource/overnum/*.png", 48);
}

void UnloadGameOverContent(GameOverPage& page) {
  GameOverPictures& p = page.pictures;
  for (Texture* t : {p.title, p.scoreLabel, p.bestLabel, p.newBestBadge, page.gameOverRankText}) DestroyTexture(t);
  DestroyDigitSet(p.digits);
  // The font pointer is cleared along with everything else.
  page = GameOverPage{};
}

void BeginGameOver(GameOverPage& page, int32_t score) {
  // A next game started from this screen finds its ticket waiting.
  AskForTicket();
  page.finalScore = score;
  page.shownScore = 0.0f;
  page.newBest = false;
  page.recorded = false;
  page.recordedNewBest = false;
  page.rankToAsk = true;
  // Takes about five seconds for scores of 75 or more; for example, 200 counts at 40 points a
  // second. Lower scores count at 15 points a second, so 30 takes 2 seconds.
  page.countSpeed = float(std::max(15, page.finalScore / 5));
  // Staggered delays of 0.1, 0.3 and 0.5 seconds make the lines appear from top to bottom.
  page.gameOverTitleLine = {0.1f, 0.0f};
  page.gameOverScoreLine = {0.3f, 0.0f};
  page.gameOverBestLine = {0.5f, 0.0f};
}

void RecordGameOver(GameOverPage& page, PlayerFiles& files, Recorder& recorder) {
  // The field defaults to true, so nothing is recorded until BeginGameOver clears it.
  if (page.recorded) return;
  page.recorded = true;
  // Read before Record runs, so the best from before this game is shown until the count-up ends.
  page.shownBest = files.best.value;
  page.recordedNewBest = files.best.Record(page.finalScore, files.profile.Name(),
                                           GameProof{recorder.LastGameTicket(), recorder.LastGameReplay()});
  if (page.recordedNewBest) recorder.KeepLastGameAsBest();
}

PageChoice UpdateGameOver(GameOverPage& page, double seconds, const PlayerFiles& files) {
  float t = float(seconds);
  // The text is rendered once, as soon as an answer is ready and no text exists.
  if (RankAnswerReady() && page.gameOverRankText == nullptr) page.gameOverRankText = RenderRankText(page.pictures.font);

  FadeLine(page.gameOverTitleLine, t);
  FadeLine(page.gameOverScoreLine, t);
  FadeLine(page.gameOverBestLine, t);

  if (float(page.finalScore) > page.shownScore) {
    page.shownScore += page.countSpeed * t;
    if (page.shownScore >= float(page.finalScore)) EndCountUp(page, files);
  } else if (page.finalScore == 0) {
    AskRank(page, files.best);
  }

  // A player who leaves before the count-up is over is asked the rank all the same.
  bool leaving = KeyPressed(kKeyEscape) || MenuBackPressed() || MenuChoosePressed() ||
                 MouseButtonPressed(kMouseLeft);
  if (leaving && float(page.finalScore) > page.shownScore) EndCountUp(page, files);

  // A choose key or a click wins over Escape when both are pressed in the same frame.
  if (MenuChoosePressed() || MouseButtonPressed(kMouseLeft)) return PageChoice::Play;
  if (KeyPressed(kKeyEscape) || MenuBackPressed()) return PageChoice::BackToMenu;
  return PageChoice::None;
}

void DrawGameOver(const GameOverPage& page) {
  const GameOverPictures& p = page.pictures;

  float a = page.gameOverTitleLine.opacity;
  SetDrawColor(1.0f, 1.0f, 1.0f, a);
  DrawCentred(p.title, 512.0f, 200.0f + Slide(page.gameOverTitleLine));

  a = page.gameOverScoreLine.opacity;
  float dy = Slide(page.gameOverScoreLine);
  SetDrawColor(1.0f, 1.0f, 1.0f, a);
  DrawCentred(p.scoreLabel, 512.0f, 350.0f + dy);
  DrawNumberCentred(p.digits, int32_t(page.shownScore), 512.0f, 370.0f + dy);

  a = page.gameOverBestLine.opacity;
  dy = Slide(page.gameOverBestLine);
  SetDrawColor(1.0f, 1.0f, 1.0f, a);
  DrawCentred(p.bestLabel, 512.0f, 480.0f + dy);
  // The badge is drawn with its left edge at 587 and centred vertically on the best-score line.
  if (page.newBest)
    DrawSprite(p.newBestBadge, 587.0f, 480.0f + dy, 0.0f, float(p.newBestBadge->height / 2),
               0.0f);
  DrawNumberCentred(p.digits, page.shownBest, 512.0f, 500.0f + dy);
  if (RankAnswerReady() && page.gameOverRankText != nullptr)
    DrawRankText(page.gameOverRankText, 512.0f, 575.0f + dy);
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void ResetGameOver(GameOverPage& page) {
  DestroyTexture(page.gameOverRankText);
  // The loaded pictures survive the reset.
  GameOverPictures pictures = page.pictures;
  page = GameOverPage{};
  page.pictures = pictures;
}
