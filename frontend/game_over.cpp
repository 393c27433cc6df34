#include "frontend/game_over.h"

#include <algorithm>

#include "frontend/rank_text.h"
#include "persistence/game_ticket.h"
#include "persistence/high_score.h"
#include "persistence/recorder.h"
#include "persistence/score_client.h"
#include "render/digits.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "shell/controls.h"
#include "shell/input.h"
#include "shell/keys.h"

int32_t finalScore = 0;
float shownScore = 0.0f;
float countSpeed = 0.0f;
bool newBest = false;
bool rankToAsk = false;
GameOverLine gameOverTitleLine;
GameOverLine gameOverScoreLine;
GameOverLine gameOverBestLine;
Texture* gameOverRankText = nullptr;
GameOverPictures gameOverPictures;

namespace {
constexpr float kFadeInSpeed = 5.0f;  // a line fades in over 0.2 s
constexpr float kSlide = 20.0f;       // pixels a line rises while it fades in

void FadeLine(GameOverLine& line, float t) {
  line.delay -= t;
  if (line.delay < 0.0f && line.opacity < 1.0f)
    line.opacity = std::min(1.0f, line.opacity + kFadeInSpeed * t);
}

void AskRank() {
  if (!rankToAsk) return;
  rankToAsk = false;
  DestroyTexture(gameOverRankText);
  gameOverRankText = nullptr;
  // bestScore as RecordScore left it: the rank is always that of the best.
  StartRankQuery(bestScore);
}

// The count-up has reached the final score: the game is kept (best score,
// submission, the best replay) and its rank asked for.
void EndCountUp() {
  shownScore = float(finalScore);
  newBest = RecordScore(finalScore, GameProof{LastGameTicket(), LastGameReplay()});
  if (newBest) KeepLastGameAsBest();
  AskRank();
}

// The y offset of a line that has not finished fading in.
float Slide(const GameOverLine& line) { return (1.0f - line.opacity) * kSlide; }

void DrawCentred(Texture* texture, float x, float y) {
  DrawSprite(texture, x, y, float(texture->width / 2), float(texture->height / 2), 0.0f);
}
}  // namespace

void LoadGameOverContent(_TTF_Font* font) {
  GameOverPictures& p = gameOverPictures;
  p.font = font;
  p.title = LoadTexture("Resource/gameover.png");
  p.scoreLabel = LoadTexture("Resource/score.png");
  p.bestLabel = LoadTexture("Resource/high.png");
  p.newBestBadge = LoadTexture("Resource/hscore_new.png");
  p.digits = LoadDigitSet("Resource/overnum/*.png", 48);
}

void BeginGameOver(int32_t score) {
  // A next game started from this screen finds its ticket waiting.
  AskForTicket();
  finalScore = score;
  shownScore = 0.0f;
  newBest = false;
  rankToAsk = true;
  countSpeed = float(std::max(15, finalScore / 5));
  gameOverTitleLine = {0.1f, 0.0f};
  gameOverScoreLine = {0.3f, 0.0f};
  gameOverBestLine = {0.5f, 0.0f};
}

PageChoice UpdateGameOver(double seconds) {
  float t = float(seconds);
  if (RankAnswerReady() && gameOverRankText == nullptr) gameOverRankText = RenderRankText(gameOverPictures.font);

  FadeLine(gameOverTitleLine, t);
  FadeLine(gameOverScoreLine, t);
  FadeLine(gameOverBestLine, t);

  if (float(finalScore) > shownScore) {
    shownScore += countSpeed * t;
    if (shownScore >= float(finalScore)) EndCountUp();
  } else if (finalScore == 0) {
    AskRank();
  }

  // A player who leaves before the count-up is over loses nothing by it.
  bool leaving = KeyPressed(kKeyEscape) || MenuBackPressed() || MenuChoosePressed() ||
                 MouseButtonPressed(kMouseLeft);
  if (leaving && float(finalScore) > shownScore) EndCountUp();

  if (MenuChoosePressed() || MouseButtonPressed(kMouseLeft)) return PageChoice::Play;
  if (KeyPressed(kKeyEscape) || MenuBackPressed()) return PageChoice::BackToMenu;
  return PageChoice::None;
}

void DrawGameOver() {
  const GameOverPictures& p = gameOverPictures;

  float a = gameOverTitleLine.opacity;
  SetDrawColor(1.0f, 1.0f, 1.0f, a);
  DrawCentred(p.title, 512.0f, 200.0f + Slide(gameOverTitleLine));

  a = gameOverScoreLine.opacity;
  float dy = Slide(gameOverScoreLine);
  SetDrawColor(1.0f, 1.0f, 1.0f, a);
  DrawCentred(p.scoreLabel, 512.0f, 350.0f + dy);
  DrawNumberCentred(p.digits, int32_t(shownScore), 512.0f, 370.0f + dy);

  a = gameOverBestLine.opacity;
  dy = Slide(gameOverBestLine);
  SetDrawColor(1.0f, 1.0f, 1.0f, a);
  DrawCentred(p.bestLabel, 512.0f, 480.0f + dy);
  if (newBest)
    DrawSprite(p.newBestBadge, 587.0f, 480.0f + dy, 0.0f, float(p.newBestBadge->height / 2),
               0.0f);
  DrawNumberCentred(p.digits, bestScore, 512.0f, 500.0f + dy);
  if (RankAnswerReady() && gameOverRankText != nullptr)
    DrawRankText(gameOverRankText, 512.0f, 575.0f + dy);
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void ResetGameOver() {
  finalScore = 0;
  shownScore = 0.0f;
  countSpeed = 0.0f;
  newBest = false;
  rankToAsk = false;
  gameOverTitleLine = {};
  gameOverScoreLine = {};
  gameOverBestLine = {};
  DestroyTexture(gameOverRankText);
  gameOverRankText = nullptr;
}
