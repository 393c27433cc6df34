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
#include "shell/start_failure.h"
#include "shell/video.h"

namespace {

bool PollEvent(SDL_Event* event) { return SDL_PollEvent(event) != 0; }

void SaveOnQuit() { SaveProfile(); }

// A failed check must not leave the display in the game's video mode.
void QuitSdlOnFatal() { SDL_Quit(); }

}  // namespace

int main(int, char**) {
  SeedRandom(uint32_t(std::time(nullptr)));
  if (SDL_Init(SDL_INIT_EVERYTHING) < 0) {
    ExplainStartFailure(StartStep::Sdl);
    return 1;
  }
  SetFatalCheckCleanup(QuitSdlOnFatal);

  OpenVideoMode(true);
  IMG_Init(IMG_INIT_PNG);
  if (TTF_Init() < 0) {
    ExplainStartFailure(StartStep::FontLibrary);
    FatalCheckFailed("TTF_Init() >= 0", "main", __LINE__);
  }
  Mix_Init(8);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) < 0) {
    ExplainStartFailure(StartStep::Audio);
    FatalCheckFailed("Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) >= 0", "main", __LINE__);
  }
  SetupGlState();

  AddScreen(new EngineScreen());
  StartMainLoop();

  LoopPlatform platform{PollEvent, ClearFrame, SwapFrame, SaveOnQuit};
  while (running) RunLoopIteration(platform);

  ClearScreens();
  Mix_CloseAudio();
  Mix_Quit();
  SDL_Quit();
  return 0;
}
