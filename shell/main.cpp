// Brinebash: start-up, the main loop and shutdown.

#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>

#include <ctime>

#include "game/engine_screen.h"
#include "persistence/profile.h"
#include "shell/check.h"
#include "shell/main_loop.h"
#include "shell/random.h"
#include "shell/screen_stack.h"
#include "shell/video.h"

namespace {

bool PollEvent(SDL_Event* event) { return SDL_PollEvent(event) != 0; }

void SaveOnQuit() { SaveProfile(); }

// SIGINT and SIGTERM become a quit event (SDL's own handlers); the sleep
// carries on after them and the next iteration takes the quit.
void Sleep(uint32_t ms) { SDL_Delay(ms); }

// A failed check must not leave the display in the game's video mode.
void QuitSdlOnFatal() { SDL_Quit(); }

}  // namespace

int main(int, char**) {
  SeedRandom(uint32_t(std::time(nullptr)));
  if (SDL_Init(SDL_INIT_EVERYTHING) < 0) return 1;
  SetFatalCheckCleanup(QuitSdlOnFatal);

  OpenVideoMode(true);
  IMG_Init(IMG_INIT_PNG);
  BB_CHECK_AT(TTF_Init() >= 0, "main", __LINE__);
  Mix_Init(8);
  BB_CHECK_AT(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) >= 0, "main", __LINE__);
  SetupGlState();

  AddScreen(new EngineScreen());
  StartMainLoop();

  LoopPlatform platform{PollEvent, ClearFrame, SwapFrame, SaveOnQuit, Sleep};
  while (running) RunLoopIteration(platform);

  ClearScreens();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_Quit();
  return 0;
}
