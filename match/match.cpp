#include "match/match.h"

#include "match/enemy_list.h"
#include "match/controls.h"
#include "match/step_time.h"

void Match::Start(const MatchStart& start) {
  if (!start.game) {
    phase = MatchPhase::Idle;
    ScatterWaterOverScreen(sea, random);
    circle.scale = circle.fullScale;
    circle.closing = false;
    return;
  }
  random.SetState(start.generatorState);
  tutorialPage = start.tutorialPage;
  cannons.warnLit = start.warningLit;

  // What the last game left behind is put back too, so that a game depends
  // only on its start and its input.
  player = Player();
  ship.roll = 0.0f;
  ship.rollSpeed = 19.0f;
  ship.wakeFrame = 0;
  ship.wakeTimer = 0.35;
  shake = Shake();
  woodFragments.clear();
  shoveMarks.clear();
  sea = Sea();

  cannons.Reset(random);
  enemies.clear();
  boarders = 0;
  waveTimer = 2.3;
  ScatterWaterBesideShip(sea, random);

  score = 0;
  kills[0] = kills[1] = 0;
  phase = MatchPhase::Playing;

  // The circle opens from nothing around the player's start point.
  circle.scale = 0.0f;
  circle.closing = false;
  circle.x = 512.0f;
  circle.y = 150.0f;
}

MatchEvents Match::Step(const GameInput& input, double seconds) {
  happened = MatchEvents();
  ForEachSubStep(seconds, [&](int i, double subStep) {
    // A press belongs to the first sub-step only, so one click is one shove
    // however slow the machine; held keys and the pointer hold throughout.
    GameInput in = input;
    if (i > 0) in.pressed = 0;
    StepOnce(in, subStep);
  });
  if (!decorations) {
    woodFragments.clear();
    shoveMarks.clear();
    sea.splashes.clear();
  }
  return happened;
}

void Match::StepOnce(const GameInput& input, double seconds) {
  bool resumedThisUpdate = false;
  if (phase == MatchPhase::Paused && PauseAsked(input) && !player.fallen) {
    phase = MatchPhase::Playing;
    resumedThisUpdate = true;
  }

  if (decorations) UpdateSea(sea, seconds);
  ship.Update(seconds);
  if (decorations) UpdateWoodFragments(woodFragments, seconds);
  circle.Update(seconds);
  shake.Update(random, seconds);
  if (decorations) UpdateShoveMarks(shoveMarks, seconds);

  // A tutorial page holds the game until it is turned, one page an update.
  if (TutorialShown() && PageTurnAsked(input)) tutorialPage += 1;
  if (tutorialPage < kTutorialPageCount) return;

  if (!InGame()) return;

  if (phase == MatchPhase::Playing || phase == MatchPhase::Over) {
    UpdateEnemies(*this, seconds);
    cannons.Update(*this, seconds);
  }

  if (circle.AtRest() && phase == MatchPhase::Playing) {
    player.Update(*this, ControlsOf(input), seconds);
    // An unplugged gamepad pauses, as a player who walks away would want;
    // so does the help overlay.
    if (!resumedThisUpdate &&
        (PauseAsked(input) || (input.pressed & kPressPadLost) != 0 || input.helpShown))
      phase = MatchPhase::Paused;
    if (player.fallen) {
      phase = MatchPhase::Over;
      happened.playerFell = true;
      cannons.Rearm(random);
    }
  }
}
