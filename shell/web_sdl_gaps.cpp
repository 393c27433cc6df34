// The few SDL calls the browser's SDL lacks, answered as the game needs them.

#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>

extern "C" {

// The browser mixes at its own rate; the game only asks whether sound is open.
int Mix_QuerySpec(int* frequency, Uint16* format, int* channels) {
  if (frequency) *frequency = 44100;
  if (format) *format = MIX_DEFAULT_FORMAT;
  if (channels) *channels = 2;
  return 1;
}

// Per-sound volume is not kept by the browser's mixer: every sound plays at
// the channel's volume. Answers the volume asked for, as the call would.
int Mix_VolumeChunk(Mix_Chunk*, int volume) { return volume; }

// The font library starts with the program in the browser.
int TTF_WasInit() { return 1; }

}
