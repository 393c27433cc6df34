#pragma once
// The real program's start-up, main loop and shutdown run inside the test
// process, on a private Xvfb with real OpenGL, so that a whole game can be
// played deterministically: the random generator gets a fixed seed, the clock
// moves exactly 16 ms per loop iteration, and input arrives as SDL events in
// SDL's own queue, which the loop reads as it always does.
//
// With the real clock instead, the loop keeps the program's own timing (the
// wall clock, and a sleep until the next frame is due): a game played so
// takes as long as a player's, which a score server checks before it ranks
// the game. Input and the scripted player work the same way.

#include <SDL/SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "playthrough/support/image.h"
#include "playthrough/support/xvfb.h"
#include "settings/settings.h"
#include "shell/main_loop.h"

class EngineScreen;

class InProcessGame {
 public:
  // The test's own clock, stepped as the test says, or the program's.
  enum class Clock { Scripted, Real };
  // Sets the environment the program reads (display, data folder, score
  // server; none set for an empty `serverUrl`, so the game uses its
  // default), starts SDL and its libraries as the program does, opens the
  // full-screen OpenGL view and hands the game screen to the screen stack.
  InProcessGame(const std::string& xvfbLog, const std::string& dataHome,
                const std::string& serverUrl, uint32_t seed, Clock clock = Clock::Scripted);
  // Shuts down as the program does after its loop, unless ShutDown did.
  ~InProcessGame();
  // The program's shutdown: the screens unloaded, the game screen destroyed,
  // then sound and SDL stopped. Nothing of the game is usable after it.
  void ShutDown();

  bool Started() const { return started; }
  // The game screen the program runs; only once started.
  EngineScreen& Screen() const { return *screen; }
  const std::string& Problem() const { return problem; }

  // One main-loop iteration, 16 ms of game time (on the real clock, as long
  // as it takes); answers whether the loop still runs. With `keepFrame` the
  // frame drawn in it is kept for Frame() (on the real clock, the next frame
  // drawn, which may come an iteration later).
  bool Iterate(bool keepFrame = false);
  // Iterations for `seconds` of game time.
  bool Run(double seconds);
  // Iterations until `done` holds; false when the loop ends or `seconds` of
  // real time pass first.
  bool IterateUntil(const std::function<bool()>& done, double seconds);
  // The last kept frame, read back from OpenGL.
  const Image& Frame() const { return frame; }
  // The frame drawn by the next iteration that draws one.
  const Image& NextFrame();

  // Input, queued for the next iteration.
  void KeyDown(SDLKey key, uint16_t unicode = 0);
  void KeyUp(SDLKey key);
  void Tap(SDLKey key, uint16_t unicode = 0);
  void Type(const std::string& text);  // one key a frame
  void MovePointer(int x, int y);
  void Click();
  // Holds exactly the keys given, releasing the others of W, A, S and D.
  void HoldWasd(bool w, bool a, bool s, bool d);

  double GameSeconds() const;
  // Draws one frame in `n` (1: every frame, as the real loop at 16 ms per
  // iteration does); frames kept for checks are always drawn. The game's
  // logic does not depend on drawing, so this only saves time.
  void DrawEvery(int n) { drawEvery = n; }

 private:
  std::unique_ptr<PrivateXServer> xServer;
  Clock clock;
  MainLoop loop;
  std::unique_ptr<EngineScreen> screen;
  bool started = false;
  bool shutDown = false;
  std::string problem;
  // The game's settings, read at the start as the program reads them.
  PlayerSettings settings;
  Image frame;
  bool held[4] = {};
  int drawEvery = 1;
  int iterationsSinceDraw = 0;
};
