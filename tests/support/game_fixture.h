#pragma once
// The game screen without a window, for tests: built once per test process
// with the null render backend, its content loaded from Resource/.

#include <cstdint>
#include <functional>

class EngineScreen;
class Enemy;

// Puts every module with program-wide state back to its start (input, random
// source, draw recording and colour, shake, sea, fragments, shove marks,
// enemies, death circle, title menu, game-over screen, tutorial, kill counts,
// screen stack, recorder).
void ResetGameModules();

// The test process's one game screen; builds it and loads its content the
// first time. Leaves the modules as they are.
EngineScreen& HeadlessGameScreen();

// Resets every module, puts the ship and the player's figure back to their
// start values and runs RestartGame: the state is Playing and the death
// circle is still opening. RestartGame and everything after it draw from
// `draws` when given, else from the generator seeded with 1, so a game
// started this way replays the same whatever ran before it in the process.
EngineScreen& StartHeadlessGame(std::function<int()> draws = nullptr);

// Opens the death circle fully, so that the player's figure is updated.
void OpenDeathCircleNow();

// One update as the main loop would run it: the frame's presses are
// forgotten first, then the given input is applied.
struct StepInput {
  bool w = false, a = false, s = false, d = false;
  bool click = false;
  bool escape = false;
  bool hasMouse = false;
  int32_t mouseX = 0, mouseY = 0;
  bool enter = false;  // Return, pressed before any Escape
};
void StepGame(EngineScreen& screen, const StepInput& input, double seconds = 1.0 / 60.0);

// An enemy of the given kind (0 pirate, 1 captain) that has finished boarding
// and stands at (x, y), appended to the enemy list. Draws one random number
// (the boarder's start height).
Enemy* PlaceEnemy(int32_t kind, float x, float y);
