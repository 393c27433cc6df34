/*
 * Prints to stderr which start-up step failed together with SDL_GetError. When a hint exists, it
 * adds a second line saying what the player can try. For the SDL step, the hint depends on which
 * subsystem SDL_WasInit shows as not running.
 */
#include "shell/start_failure.h"

#include <SDL/SDL.h>

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// SDL_Init starts video before audio and stops at the first part that fails.
std::string SdlHint() {
  // An unset or empty DISPLAY gets a different hint from a named display that cannot be used.
  if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
    const char* display = std::getenv("DISPLAY");
    if (display == nullptr || display[0] == '\0') return "no display: is DISPLAY set?";
    return std::string("cannot use the display ") + display + ": is the X server running, and may this user use it?";
  }
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
    return "no sound device: is another program holding it? SDL_AUDIODRIVER=dummy plays without sound";
  }
  // With both video and audio running there is no hint, so only the error line prints.
  return "";
}

}  // namespace

void ExplainStartFailure(StartStep step) {
  std::string what;
  std::string hint;
  switch (step) {
    case StartStep::Sdl:
      what = "cannot start SDL";
      hint = SdlHint();
      break;
    case StartStep::VideoMode:
      what = "cannot open the 1024x768 OpenGL window";
      hint = "does the display offer OpenGL (see glxinfo) and 1024x768 in 32 bits?";
      break;
    // The font step has no hint, but SDL_GetError is still printed after its message.
    case StartStep::FontLibrary:
      what = "cannot start the font library";
      break;
    case StartStep::Audio:
      what = "cannot open the sound device";
      hint = "is another program holding it? SDL_AUDIODRIVER=dummy plays without sound";
      break;
  }
  std::fprintf(stderr, "brinebash: %s: %s\n", what.c_str(), SDL_GetError());
  if (!hint.empty()) std::fprintf(stderr, "brinebash: %s\n", hint.c_str());
  std::fflush(stderr);
}
