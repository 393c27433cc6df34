#pragma once
// One game on the deck as a value: the ship and its roll, the cannons, the
// boarders and their waves, the player's figure, the score and this game's
// kills, splinters, splashes and shove marks, the shake and the death
// circle's timing, the tutorial page and the random generator. Start and
// Step change it; everything else only reads it. It calls no device, file or
// clock: a copy stepped with the same input stays identical to the original,
// and any number of matches run side by side.

#include <cstdint>
#include <vector>

#include "match/enemy.h"
#include "match/player.h"
#include "match/shove_marks.h"
#include "match/death_circle.h"
#include "match/game_input.h"
#include "match/random.h"
#include "match/shake.h"
#include "match/cannons.h"
#include "match/sea.h"
#include "match/ship.h"
#include "match/wood_fragments.h"

constexpr int32_t kTutorialPageCount = 7;

// Where the match stands. Idle: no game, the title menu's backdrop, where
// only the sea, the ship, the splinters, the shake and the circle move.
enum class MatchPhase : int32_t { Playing = 0, Paused = 1, Over = 2, Idle = 3 };

struct MatchStart {
  // False: the title menu's backdrop (the sea spread over the screen, the
  // circle open), with the deck left as it stands.
  bool game = true;
  // The generator's state when the game starts.
  uint64_t generatorState = 1;
  // The tutorial page shown first; kTutorialPageCount for none.
  int32_t tutorialPage = kTutorialPageCount;
  // The cannons' warning light as it stood, which a fresh countdown keeps.
  bool warningLit = false;
};

// What happened during one Step, for the sounds, the lifetime counts and
// the files that the caller keeps.
struct MatchEvents {
  int32_t splashes = 0;      // figures that fell into the sea
  int32_t shots = 0;         // cannonballs fired
  int32_t warnings = 0;      // times the warning light lit up
  int32_t sunk[2] = {0, 0};  // boarders sunk while the player stood, by kind
  bool playerFell = false;   // the player's figure went overboard: the game is over
};

struct Match {
  // A new game with the given start; or the title menu's backdrop.
  void Start(const MatchStart& start);
  // One update: a stall is cut to kLongestStall and a long update runs in
  // sub-steps of at most kLongestSubStep; presses count in the first only.
  MatchEvents Step(const GameInput& input, double seconds);

  bool InGame() const { return phase != MatchPhase::Idle; }
  // A tutorial page holds the game.
  bool TutorialShown() const { return tutorialPage < kTutorialPageCount && InGame(); }

  MatchPhase phase = MatchPhase::Idle;
  int32_t score = 0;
  int32_t kills[2] = {0, 0};  // this game's: 0 pirates, 1 captains
  int32_t tutorialPage = kTutorialPageCount;
  Random random;
  Player player;
  std::vector<Enemy> enemies;  // in the order they boarded
  uint32_t boarders = 0;       // boarders so far this game
  double waveTimer = 2.3;      // seconds to the next timed boarder
  Cannons cannons;
  Ship ship;
  Sea sea;
  std::vector<WoodFragment> woodFragments;
  std::vector<ShoveMark> shoveMarks;  // oldest first
  Shake shake;
  DeathCircle circle;
  // False: the splinters, splashes, water spots and shove marks stand still
  // and new ones are dropped at the end of each step, for a replay's check,
  // where nothing draws them. Nothing in the rules reads them, and their
  // random draws are still taken, so the game goes exactly as with them.
  bool decorations = true;
  // Filled in during a Step.
  MatchEvents happened;

  // One sub-step.
  void StepOnce(const GameInput& input, double seconds);
};
