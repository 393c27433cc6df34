// The game screen's states: what runs and what is drawn in which state, the
// restart of a game, pausing, the fall that ends a game, and long steps.

#include "game/engine_screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <vector>

#include "match/character.h"
#include "match/enemy.h"
#include "match/enemy_list.h"
#include "match/player.h"
#include "match/shove_marks.h"
#include "frontend/title_menu.h"
#include "scene/death_circle_drawing.h"
#include "match/match.h"
#include "render/backend.h"
#include "render/texture.h"
#include "replay/playback.h"
#include "game/watch.h"
#include "settings/settings.h"
#include "settings/settings_format.h"
#include "shell/audio.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "support/game_fixture.h"
#include "match/cannons.h"
#include "match/sea.h"
#include "scene/sea_drawing.h"
#include "match/ship.h"
#include "match/wood_fragments.h"
#include "scene/deck_marks_drawing.h"
#include "scene/cannon_drawing.h"
#include "scene/figure_drawing.h"
#include "scene/match_sounds.h"
#include "scene/ship_drawing.h"
#include "match/step_time.h"

namespace {

constexpr double kStep = 1.0 / 60.0;

class EngineScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    screen_ = &StartHeadlessGame();
    player_ = &screen_->match.player;
  }
  void TearDown() override { ResetGameModules(); }

  // Steps until the death circle has opened and the player's figure moves.
  void OpenCircle() {
    for (int i = 0; i < 200 && !GameMatch().circle.AtRest(); ++i) StepGame(*screen_, {});
    ASSERT_TRUE(GameMatch().circle.AtRest());
  }

  StepInput Escape() {
    StepInput in;
    in.escape = true;
    return in;
  }

  EngineScreen* screen_ = nullptr;
  Player* player_ = nullptr;
};

TEST_F(EngineScreenTest, RestartPutsTheDeckBackForANewGame) {
  OpenCircle();
  player_->x = 300.0f;
  player_->y = 400.0f;
  player_->vx = 50.0f;
  player_->z = -90.0f;
  player_->vz = -30.0f;
  player_->fallen = true;
  player_->airborne = true;
  player_->stunTimer = 1.0;
  player_->angle = 0.7f;
  PlaceEnemy(0, 600.0f, 300.0f);
  screen_->match.score = 9;
  SetGameState(*screen_, GameOver);
  screen_->match.ship.roll = 12.0f;
  AddShoveMark(GameMatch().shoveMarks, false, 0.0f, 1.0f, 2.0f);
  SetMusicVolume(20);

  screen_->RestartGame();

  EXPECT_EQ(player_->x, 512.0f);
  EXPECT_EQ(player_->y, 150.0f);
  EXPECT_EQ(player_->vx, 0.0f);
  EXPECT_EQ(player_->z, 0.0f);
  EXPECT_EQ(player_->vz, 0.0f);
  EXPECT_FALSE(player_->fallen);
  EXPECT_FALSE(player_->airborne);
  EXPECT_EQ(player_->stunTimer, 0.0);
  EXPECT_EQ(player_->angle, 0.0f);
  // Feet beside the figure at its new place.
  EXPECT_NEAR((player_->leftFootX + player_->rightFootX) / 2.0f, 512.0f, 1e-3);
  EXPECT_TRUE(GameMatch().enemies.empty());
  EXPECT_EQ(GameMatch().waveTimer, 2.3);
  EXPECT_EQ(GameMatch().sea.waterSpots.size(), 14u);
  EXPECT_EQ(screen_->match.cannons.ballX, -300.0f);
  EXPECT_EQ(screen_->match.score, 0);
  EXPECT_EQ(screen_->state, Playing);
  EXPECT_EQ(GameMatch().circle.scale, 0.0f);
  EXPECT_FALSE(GameMatch().circle.closing);
  EXPECT_EQ(GameMatch().circle.x, 512.0f);
  EXPECT_EQ(GameMatch().circle.y, 150.0f);
  EXPECT_EQ(CurrentMusicVolume(), 65);
  // What the last game left behind goes too, so that a game depends only on
  // the generator and the input.
  EXPECT_EQ(screen_->match.ship.roll, 0.0f);
  EXPECT_EQ(screen_->match.ship.rollSpeed, 19.0f);
  EXPECT_TRUE(GameMatch().shoveMarks.empty());
}

TEST_F(EngineScreenTest, OpeningCircleHoldsThePlayerWhileBoardersAndCannonsRun) {
  StepInput walk;
  walk.d = true;
  walk.escape = true;
  double countdown = screen_->match.cannons.countdown;
  int steps = 0;
  while (!GameMatch().circle.AtRest()) {
    StepGame(*screen_, walk);
    ++steps;
    ASSERT_LT(steps, 200);
    if (!GameMatch().circle.AtRest()) {
      EXPECT_EQ(player_->x, 512.0f);
      EXPECT_EQ(screen_->state, Playing);  // no pause while the circle opens
    }
  }
  EXPECT_NEAR(steps * kStep, 2.0 / 1.3, 2 * kStep);
  EXPECT_LT(GameMatch().waveTimer, 2.3 - 1.5);
  EXPECT_LT(screen_->match.cannons.countdown, countdown - 1.5);
  StepGame(*screen_, walk);
  EXPECT_GT(player_->x, 512.0f);
}

// Escape and Return where the running game changes state, each case from a
// fresh game: the key's update and what it must have done.
TEST_F(EngineScreenTest, EscapeAndReturnWhereTheGameChangesState) {
  auto pause = [&] {
    OpenCircle();
    StepGame(*screen_, Escape());
    ASSERT_EQ(screen_->state, Paused);
  };
  auto escapeAnd = [&](bool walkRight, bool enter) {
    StepInput in = Escape();
    in.d = walkRight;
    in.enter = enter;
    return in;
  };
  const struct {
    const char* name;
    std::function<void()> setUp;
    StepInput input;
    GameState after;
    std::function<void()> check;
  } cases[] = {
      {"Escape pauses an open game", [&] { OpenCircle(); }, Escape(), Paused,
       [&] {
         // Paused: the boarders, the cannons and the figure stand still; the
         // sea and the ship go on.
         double timer = GameMatch().waveTimer, countdown = screen_->match.cannons.countdown;
         float roll = screen_->match.ship.roll;
         StepInput walk;
         walk.d = true;
         for (int i = 0; i < 30; ++i) StepGame(*screen_, walk);
         EXPECT_EQ(GameMatch().waveTimer, timer);
         EXPECT_EQ(screen_->match.cannons.countdown, countdown);
         EXPECT_EQ(player_->x, 512.0f);
         EXPECT_NE(screen_->match.ship.roll, roll);
       }},
      {"the Escape that resumes runs the update and pauses no more", pause, escapeAnd(true, false),
       Playing,
       [&] {
         EXPECT_GT(player_->x, 512.0f);
         StepGame(*screen_, Escape());
         EXPECT_EQ(screen_->state, Paused);
       }},
      // Leaving wins: a game left for the menu is not resumed in the same press.
      {"Return and Escape while paused leave for the menu", pause, escapeAnd(false, true),
       TitleMenu, [&] { EXPECT_FALSE(GameMatch().InGame()); }},
      {"a fall with Escape in the same update ends the game",
       [&] {
         OpenCircle();
         player_->x = 145.0f;
         player_->y = 300.0f;
         player_->airborne = true;
         player_->z = -79.0f;
         player_->vz = -200.0f;
         screen_->match.cannons.countdown = 0.5;
       },
       Escape(), GameOver,
       [&] {
         EXPECT_TRUE(player_->fallen);
         EXPECT_EQ(CurrentMusicVolume(), 20);
         EXPECT_GT(screen_->match.cannons.countdown, 7.9);  // re-armed
         EXPECT_TRUE(GameMatch().circle.closing);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    screen_ = &StartHeadlessGame();
    player_ = &screen_->match.player;
    c.setUp();
    StepGame(*screen_, c.input);
    EXPECT_EQ(screen_->state, c.after);
    if (c.check) c.check();
  }
}

TEST_F(EngineScreenTest, AfterTheFallBoardersMoveOnButNothingCounts) {
  OpenCircle();
  Enemy* walker = PlaceEnemy(0, 600.0f, 300.0f);
  walker->targetX = 700.0f;
  Enemy* sinking = PlaceEnemy(0, 140.0f, 600.0f);
  sinking->airborne = true;
  sinking->z = -79.0f;
  sinking->vz = -100.0f;
  player_->fallen = true;
  SetGameState(*screen_, GameOver);
  screen_->match.score = 5;
  float x = walker->x;
  StepGame(*screen_, {});
  EXPECT_GT(walker->x, x);
  ASSERT_EQ(GameMatch().enemies.size(), 1u);  // the sunken one went
  EXPECT_EQ(GameMatch().enemies[0].x, walker->x);
  EXPECT_EQ(screen_->match.score, 5);
  // The player's figure is no longer updated.
  float px = player_->x;
  player_->vx = 100.0f;
  StepGame(*screen_, {});
  EXPECT_EQ(player_->x, px);
}

TEST_F(EngineScreenTest, StallIsCutToAQuarterSecondInSubSteps) {
  OpenCircle();
  Ship& ship = screen_->match.ship;
  ship.roll = 18.0f;
  ship.rollSpeed = 0.0f;
  // A shoved pirate just clear of the left obstacle's left side, sliding
  // into it: a fifth of a second in one piece would carry it through the wall.
  Enemy* enemy = PlaceEnemy(0, 303.0f, 470.0f);
  enemy->stunTimer = 0.733;
  enemy->vx = 300.0f / 0.9f;
  GameMatch().waveTimer = 5.0;
  StepGame(*screen_, {}, 5.0);
  EXPECT_NEAR(GameMatch().waveTimer, 5.0 - kLongestStall, 1e-9);
  EXPECT_LT(std::fabs(ship.roll), 19.0f);
  EXPECT_FALSE(player_->airborne);
  EXPECT_EQ(enemy->x, 304.0f);  // stopped at the wall, not through it
}

// What happened when in a game left to itself, stepped as the main loop steps
// it at the given frame rate from its millisecond clock.
struct GameTimes {
  std::vector<uint32_t> shots;     // ms at which a cannon fired
  std::vector<uint32_t> boarders;  // ms at which the number aboard rose
  std::vector<double> waveTimers;  // the wave timer at every whole second
};

GameTimes PlayAtFrameRate(EngineScreen& screen, uint32_t fps, uint32_t seconds) {
  GameTimes times;
  OpenDeathCircleNow();
  uint32_t lastMs = 0;
  for (uint32_t frame = 1; frame <= fps * seconds; ++frame) {
    uint32_t ms = frame * 1000 / fps;
    int shotsBefore = GameDeck().sounds.cannonFire->plays;
    size_t aboardBefore = GameMatch().enemies.size();
    StepGame(screen, {}, double(ms - lastMs) / 1000.0);
    lastMs = ms;
    if (GameDeck().sounds.cannonFire->plays > shotsBefore) times.shots.push_back(ms);
    if (GameMatch().enemies.size() > aboardBefore) times.boarders.push_back(ms);
    if (ms % 1000 == 0) times.waveTimers.push_back(GameMatch().waveTimer);
  }
  return times;
}

TEST_F(EngineScreenTest, TwelveFramesASecondKeepTheGameOnTime) {
  // The first boarder comes at 2.3 s and the first shot 8 to 12 s in.
  GameTimes full = PlayAtFrameRate(*screen_, 60, 15);
  ResetGameModules();
  screen_ = &StartHeadlessGame();
  GameTimes slow = PlayAtFrameRate(*screen_, 12, 15);

  constexpr uint32_t kSlowFrameMs = 84;
  ASSERT_GE(full.shots.size(), 1u);
  ASSERT_EQ(slow.shots.size(), full.shots.size());
  for (size_t i = 0; i < full.shots.size(); ++i)
    EXPECT_NEAR(slow.shots[i], full.shots[i], kSlowFrameMs) << "shot " << i;
  ASSERT_GE(full.boarders.size(), 1u);
  ASSERT_EQ(slow.boarders.size(), full.boarders.size());
  for (size_t i = 0; i < full.boarders.size(); ++i)
    EXPECT_NEAR(slow.boarders[i], full.boarders[i], kSlowFrameMs) << "boarder " << i;
  ASSERT_EQ(slow.waveTimers.size(), full.waveTimers.size());
  for (size_t i = 0; i < full.waveTimers.size(); ++i)
    EXPECT_NEAR(slow.waveTimers[i], full.waveTimers[i], kSlowFrameMs / 1000.0) << "second " << i;
}

TEST_F(EngineScreenTest, APressCountsOnceInASlowFrame) {
  constexpr double kSlowFrame = 0.084;  // 12 frames a second: five sub-steps
  OpenCircle();
  // One click: one shove, whose mark appears once.
  StepInput click;
  click.click = true;
  StepGame(*screen_, click, kSlowFrame);
  int marksAdded = 0;
  for (int i = 0; i < 24; ++i) {
    size_t before = GameMatch().shoveMarks.size();
    StepGame(*screen_, {}, kSlowFrame);
    if (GameMatch().shoveMarks.size() > before) ++marksAdded;
  }
  EXPECT_EQ(marksAdded, 1);

  // Escape pauses, and the next Escape resumes.
  StepGame(*screen_, Escape(), kSlowFrame);
  EXPECT_EQ(screen_->state, Paused);
  StepGame(*screen_, {}, kSlowFrame);
  EXPECT_EQ(screen_->state, Paused);
  StepGame(*screen_, Escape(), 0.1);  // ten frames a second: six sub-steps
  EXPECT_EQ(screen_->state, Playing);

  // One press of Down in the title menu moves one item.
  SetGameState(*screen_, TitleMenu);
  EnterTitleMenu(GameMenu(), GameShade());
  BeginInputFrame();
  InputKeyDown(KeyRecord{uint8_t(kKeyDown), kKeyDown, 0, 0});
  InputKeyUp(uint8_t(kKeyDown));
  screen_->Update(kSlowFrame);
  EXPECT_EQ(GameMenu().menuIndex, 1);
}

TEST_F(EngineScreenTest, DrawsTheDeckSceneInItsOrder) {
  OpenCircle();
  PlaceEnemy(1, 600.0f, 300.0f);
  AddShoveMark(GameMatch().shoveMarks, true, 0.0f, 600.0f, 300.0f);
  SpawnWoodFragments(GameMatch().woodFragments, GameMatch().random, 150.0f, 258.0f, 1.0f);
  screen_->match.cannons.ballX = 400.0f;
  screen_->match.cannons.ballY = 258.0f;
  screen_->match.cannons.ballSpeed = 2600.0f;
  GameMatch().circle.scale = 1.0f;  // the circle drawn over everything

  StartDrawRecording();
  screen_->Draw();
  StopDrawRecording();
  const auto& draws = RecordedDraws();
  auto first = [&](const Texture* t) {
    for (size_t i = 0; i < draws.size(); ++i)
      if (draws[i].texture == t) return int(i);
    return -1;
  };
  auto last = [&](const Texture* t) {
    for (size_t i = draws.size(); i-- > 0;)
      if (draws[i].texture == t) return int(i);
    return -1;
  };
  ASSERT_FALSE(draws.empty());
  EXPECT_EQ(draws[0].texture, GameDeck().sea.sea);
  int order[] = {
      first(GameDeck().sea.sea),
      first(GameDeck().ship.deck),
      first(GameDeck().marks.shove360),
      first(GameDeck().figures.player.body),
      first(GameDeck().figures.rope),
      first(GameDeck().figures.captain.body),
      first(GameDeck().cannons.ball),
      first(GameDeck().marks.fragments[GameMatch().woodFragments.back().picture]),
      first(GameDeck().circle.picture),
  };
  for (size_t i = 0; i < std::size(order); ++i) EXPECT_GE(order[i], 0) << i;
  for (size_t i = 1; i < std::size(order); ++i) EXPECT_LT(order[i - 1], order[i]) << i;
  EXPECT_EQ(last(GameDeck().circle.black), int(draws.size()) - 1);
  ClearRecordedDraws();

  // Outside a game the deck scene is not drawn.
  SetGameState(*screen_, TitleMenu);
  StartDrawRecording();
  screen_->Draw();
  StopDrawRecording();
  EXPECT_EQ(RecordedDraws()[0].texture, GameDeck().sea.sea);
  const Texture* deckScene[] = {GameDeck().ship.deck, GameDeck().figures.player.body,
                                GameDeck().figures.rope, GameDeck().figures.captain.body,
                                GameDeck().cannons.ball, GameDeck().figures.shadow};
  for (const Texture* t : deckScene) EXPECT_EQ(first(t), -1);
  ClearRecordedDraws();
}

// The name prompt's black, and the menu's when it has faded fully to black,
// hide the whole view; what lies beneath is then not drawn at all, unless a
// shake has moved the view past the black's edges.
TEST_F(EngineScreenTest, WhatAnOpaqueBlackHidesIsNotDrawn) {
  struct Case {
    const char* name;
    GameState state;
    float fade, shakeX;
    bool beneathDrawn;
  };
  const Case cases[] = {
      {"name prompt", NameEntry, 0.0f, 0.0f, false},
      {"name prompt, shaken", NameEntry, 0.0f, 9.0f, true},
      {"menu in black", TitleMenu, 1.0f, 0.0f, false},
      {"menu nearly black", TitleMenu, 0.99f, 0.0f, true},
      {"menu in black, shaken", TitleMenu, 1.0f, -4.0f, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetGameState(*screen_, c.state);
    EnterTitleMenu(GameMenu(), GameShade());
    GameMenu().fadeAlpha = c.fade;
    GameMatch().shake.cameraX = c.shakeX;
    StartDrawRecording();
    screen_->Draw();
    StopDrawRecording();
    const auto& draws = RecordedDraws();
    auto drawn = [&](const Texture* t) {
      return std::any_of(draws.begin(), draws.end(),
                         [t](const DrawRecord& d) { return d.texture == t; });
    };
    EXPECT_EQ(drawn(GameDeck().sea.sea), c.beneathDrawn);
    if (c.state == TitleMenu) {
      EXPECT_EQ(drawn(GameMenu().pictures.title), c.beneathDrawn);
    }
    // The black itself is always drawn, over everything else of the game.
    ASSERT_TRUE(drawn(screen_->blackTexture));
    ClearRecordedDraws();
  }
  GameMatch().shake.cameraX = 0.0f;
}

TEST_F(EngineScreenTest, TitleMenuStateRunsOnlyTheBackground) {
  OpenCircle();
  SetGameState(*screen_, TitleMenu);
  Enemy* enemy = PlaceEnemy(0, 600.0f, 300.0f);
  enemy->targetX = 700.0f;
  float x = enemy->x;
  float roll = screen_->match.ship.roll;
  double timer = GameMatch().waveTimer;
  StepGame(*screen_, {});
  EXPECT_EQ(enemy->x, x);
  EXPECT_EQ(GameMatch().waveTimer, timer);
  EXPECT_NE(screen_->match.ship.roll, roll);
}

// The player's shake setting is theirs: neither a new game nor a watched one
// puts the view's shake back to full, and the view shows the game's shake
// scaled by it.
TEST_F(EngineScreenTest, TheShakeSettingHoldsInEveryGameAndWhileWatching) {
  for (auto [level, scale] : {std::pair{ShakeLevel::Off, 0.0f}, std::pair{ShakeLevel::Half, 0.5f}}) {
    screen_->settings.values.shake = level;
    for (bool watched : {false, true}) {
      if (watched)
        StartWatching(*screen_, Replay{});
      else
        screen_->RestartGame();
      EXPECT_EQ(ShakeScaleFor(screen_->settings.values.shake), scale)
          << ShakeLevelName(level) << " watched " << watched;
      if (!watched) {
        Match& match = GameMatch();
        match.shake.Start(match.random, 50.0f, 0.1f);
        match.shake.Update(match.random, 0.02);
        const Shake& shake = match.shake;
        ASSERT_TRUE(shake.cameraX != 0.0f || shake.cameraY != 0.0f);
        EXPECT_EQ(screen_->ViewX(), shake.cameraX * scale) << ShakeLevelName(level);
        EXPECT_EQ(screen_->ViewY(), shake.cameraY * scale) << ShakeLevelName(level);
      }
      if (watched) StopWatching(*screen_);
    }
  }
}

}  // namespace
