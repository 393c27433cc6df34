/*
 * Loads the three match sounds and frees them again, resetting every pointer to null. Each step's
 * reported events are played by repeating a sound once per event.
 */
#include "scene/match_sounds.h"

#include "match/match.h"
#include "shell/audio.h"

void LoadMatchSounds(MatchSounds& sounds) {
  sounds.cannonFire = LoadSound("Resource/sfx/cannonfire.wav");
  sounds.cannonWarn = LoadSound("Resource/sfx/warn.wav");
  SetSoundVolume(sounds.cannonWarn, 100);
  sounds.splash = LoadSound("Resource/sfx/splash.wav");
  SetSoundVolume(sounds.splash, 50);
}

void UnloadMatchSounds(MatchSounds& sounds) {
  for (Sound* sound : {sounds.splash, sounds.cannonFire, sounds.cannonWarn}) FreeSound(sound);
  sounds = MatchSounds{};
}

void PlayMatchSounds(const MatchSounds& sounds, const MatchEvents& events) {
  auto play = [](Sound* sound, int32_t times) {
    // A sound that failed to load is null and is skipped. So three warnings play the warning sound
    // three times only when it loaded.
    for (int32_t i = 0; i < times && sound; ++i) PlaySound(sound);
  };
  play(sounds.cannonWarn, events.warnings);
  play(sounds.cannonFire, events.shots);
  play(sounds.splash, events.splashes);
}
