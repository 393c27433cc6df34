// Brinebash: start-up, the main loop and shutdown.

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <optional>
#include <string>

#include "game/engine_screen.h"
#include "persistence/profile.h"
#include "replay/replay_files.h"
#include "replay/verify_command.h"
#include "replay/watch.h"
#include "shell/check.h"
#include "shell/main_loop.h"
#include "shell/random.h"
#include "shell/screen_stack.h"
#include "shell/video.h"

namespace {

// Adapts SDL_PollEvent's int result to the bool that LoopPlatform expects.
bool PollEvent(SDL_Event* event) { return SDL_PollEvent(event) != 0; }

// Runs on the quit event, before the loop ends.
void SaveOnQuit() { SaveProfile(); }

// A failed check must not leave the display in the game's video mode.
void QuitSdlOnFatal() { SDL_Quit(); }

}  // namespace

// --verify runs at once and returns its own status without starting SDL. A --replay file is read
// before any window opens. A missing file name or an unreadable replay exits with 2, and an SDL
// start failure exits with 1. Other arguments are skipped.
int main(int argc, char** argv) {
  // --verify FILE replays a game without a window; --replay FILE watches it.
  std::optional<Replay> toWatch;
  for (int i = 1; i < argc; ++i) {
    bool verify = std::strcmp(argv[i], "--verify") == 0;
    if (!verify && std::strcmp(argv[i], "--replay") != 0) continue;
    if (i + 1 >= argc) {
      std::fprintf(stderr, "brinebash: %s needs a replay file\n", argv[i]);
      return 2;
    }
    if (verify) return RunVerifyCommand(argv[i + 1]);
    std::string problem;
    // A later --replay replaces an earlier one.
    toWatch = ReadReplayFile(argv[i + 1], problem);
    if (!toWatch) {
      std::fprintf(stderr, "brinebash: %s: %s\n", argv[i + 1], problem.c_str());
      return 2;
    }
    // Skips the file name just consumed.
    ++i;
  }

  // Seeded from the time, so each run differs.
  SeedRandom(uint32_t(std::time(nullptr)));
  if (SDL_Init(SDL_INIT_EVERYTHING) < 0) return 1;
  // Installed only after SDL starts, so the checks below can undo the video mode.
  SetFatalCheckCleanup(QuitSdlOnFatal);

  OpenVideoMode(true);
  IMG_Init(IMG_INIT_PNG);
  BB_CHECK_AT(TTF_Init() >= 0, "main", __LINE__);
  Mix_Init(8);
  BB_CHECK_AT(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) >= 0, "main", __LINE__);
  SetupGlState();

  EngineScreen* screen = new EngineScreen();
  AddScreen(screen);
  // Watching is set up before the first iteration, so the first update already plays the replay.
  if (toWatch) StartWatching(*screen, std::move(*toWatch));
  StartMainLoop();

  LoopPlatform platform{PollEvent, ClearFrame, SwapFrame, SaveOnQuit};
  while (running) RunLoopIteration(platform);

  ClearScreens();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_Quit();
  return 0;
}
