/*
 * Wraps SDL_mixer loading and playback while keeping its own bookkeeping. Each Sound counts its
 * plays and stores its volume even with no chunk loaded. Two file-level values hold the game's
 * music volume and the player's master percentage. The mixer only receives the two multiplied
 * together, so changing either one reapplies the product.
 */
#include "shell/audio.h"

#include <SDL/SDL.h>
#include <SDL/SDL_mixer.h>

#include "shell/asset_folder.h"

namespace {
int musicVolume = 128;
int masterVolume = 100;

// Example: at 50 percent a music volume of 128 becomes 64; integer division rounds down.
int Scaled(int volume) { return volume * masterVolume / 100; }
}  // namespace

bool AudioOpen() {
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  // Mix_QuerySpec returns zero while the mixer is not open, which is how the calls here detect
  // missing audio.
  return Mix_QuerySpec(&frequency, &format, &channels) != 0;
}

Sound* LoadSound(const char* path) {
  Sound* sound = new Sound();
  if (AudioOpen()) {
    SDL_RWops* stream = SDL_RWFromFile(AssetPath(path).c_str(), "rb");
    // Passing 1 makes SDL_mixer close the stream itself.
    if (stream) sound->chunk = Mix_LoadWAV_RW(stream, 1);
  }
  return sound;
}

void FreeSound(Sound* sound) {
  if (!sound) return;
  // SDL_mixer halts the channels still playing the chunk before freeing it.
  if (sound->chunk) Mix_FreeChunk(sound->chunk);
  delete sound;
}

void SetSoundVolume(Sound* sound, int volume) {
  sound->volume = volume;
  if (sound->chunk) Mix_VolumeChunk(sound->chunk, volume);
}

void PlaySound(Sound* sound) {
  ++sound->plays;
  // Channel -1 takes the first free channel, 0 loops plays the sound once, and -1 sets no time
  // limit.
  if (sound->chunk) Mix_PlayChannelTimed(-1, sound->chunk, 0, -1);
}

Music* LoadMusic(const char* path) {
  Music* music = new Music();
  if (AudioOpen()) music->music = Mix_LoadMUS(AssetPath(path).c_str());
  return music;
}

void FreeMusic(Music* music) {
  if (!music) return;
  // SDL_mixer halts the music first when it is the one playing.
  if (music->music) Mix_FreeMusic(music->music);
  delete music;
}

void PlayMusicLooping(Music* music) {
  if (music && music->music) Mix_PlayMusic(music->music, -1);
}

void SetMusicVolume(int volume) {
  musicVolume = volume;
  // The unscaled volume is stored, so a later master change can scale it afresh.
  if (AudioOpen()) Mix_VolumeMusic(MixerMusicVolume());
}

int CurrentMusicVolume() { return musicVolume; }

void SetMasterVolume(int percent) {
  // Clamped to 0..100, so 150 becomes 100 and -5 becomes 0.
  masterVolume = percent < 0 ? 0 : percent > 100 ? 100 : percent;
  if (!AudioOpen()) return;
  Mix_VolumeMusic(MixerMusicVolume());
  Mix_Volume(-1, MixerChannelVolume());
}

int MasterVolume() { return masterVolume; }

int MixerMusicVolume() { return Scaled(musicVolume); }

int MixerChannelVolume() { return Scaled(MIX_MAX_VOLUME); }
