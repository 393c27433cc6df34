/*
 * Thin wrappers over SDL and SDL_mixer start, stop, audio device and delay calls, so callers need
 * no SDL headers.
 */
#include "shell/platform.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

bool StartPlatform(PlatformParts parts) {
  // The browser variant leaves out timers and joysticks.
  const Uint32 flags = parts == PlatformParts::Everything ? SDL_INIT_EVERYTHING : SDL_INIT_VIDEO | SDL_INIT_AUDIO;
  return SDL_Init(flags) >= 0;
}

const char* PlatformError() { return SDL_GetError(); }

void StopPlatform() { SDL_Quit(); }

void StartMusicDecoders() { Mix_Init(MIX_INIT_OGG); }

bool OpenAudioDevice() { return Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) >= 0; }

void CloseAudioDevice() {
  Mix_CloseAudio();
  Mix_Quit();
}

void SleepMilliseconds(uint32_t ms) { SDL_Delay(ms); }
