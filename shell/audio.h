#pragma once
// Sound effects and music through SDL_mixer. When the audio device is not
// open (tests without sound) every call still keeps its bookkeeping, so that
// what would have been heard can be checked.

struct Mix_Chunk;
struct _Mix_Music;

struct Sound {
  Mix_Chunk* chunk = nullptr;  // nullptr: the file could not be loaded or no audio
  int volume = 128;            // SDL_mixer's default chunk volume
  int plays = 0;               // times PlaySound started it
};

struct Music {
  _Mix_Music* music = nullptr;
};

// Loads a WAV file from a stream opened "rb"; an unreadable file gives a
// silent sound, never a failure.
Sound* LoadSound(const char* path);
// Frees a sound; nothing for none.
void FreeSound(Sound* sound);
void SetSoundVolume(Sound* sound, int volume);
// Plays once on the first free channel.
void PlaySound(Sound* sound);

Music* LoadMusic(const char* path);
// Stops the music if it plays and frees it; nothing for none.
void FreeMusic(Music* music);
void PlayMusicLooping(Music* music);
void SetMusicVolume(int volume);
int CurrentMusicVolume();

bool AudioOpen();

// The player's master volume in percent (0 when muted). The game's own music
// and sound volumes play scaled by it, so their ratios hold at any level.
void SetMasterVolume(int percent);
int MasterVolume();
// What the mixer is given: the music's volume, and every channel's volume
// (which SDL_mixer multiplies with each sound's own).
int MixerMusicVolume();
int MixerChannelVolume();
