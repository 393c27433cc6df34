#pragma once
// Starting and stopping SDL for the program's top, which calls no SDL of its
// own: the library, the sound device and the wait between frames.

#include <cstdint>

enum class PlatformParts {
  Everything,     // the desktop: video, audio, timers and the gamepads
  VideoAndAudio,  // the browser
};

// SDL_Init; false when a part could not start (ExplainStartFailure says why,
// PlatformError in SDL's words).
bool StartPlatform(PlatformParts parts);
const char* PlatformError();
// SDL_Quit: gives the display back its own video mode.
void StopPlatform();

// The music decoders SDL_mixer loads on demand (Ogg).
void StartMusicDecoders();
// 44.1 kHz stereo, the only format the game's sounds are made for; false
// when the device will not open.
bool OpenAudioDevice();
void CloseAudioDevice();

// SIGINT and SIGTERM become a quit event (SDL's own handlers); the sleep
// carries on after them and the next iteration takes the quit.
void SleepMilliseconds(uint32_t ms);
