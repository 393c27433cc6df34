/*
 * Filters F11 out of the event stream and toggles full screen instead.
 */
#include "render/window_mode.h"

#include <SDL/SDL.h>

#include "render/video.h"

bool PollGameEvent(SDL_Event* event) {
  while (SDL_PollEvent(event)) {
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_F11) {
      ToggleFullScreen();
      continue;
    }
    return true;
  }
  return false;
}
