#include "scene/match_sounds.h"

#include "match/match.h"
#include "shell/audio.h"

Sound* splashSound = nullptr;
Sound* cannonFireSound = nullptr;
Sound* cannonWarnSound = nullptr;

void LoadMatchSounds() {
  cannonFireSound = LoadSound("Resource/sfx/cannonfire.wav");
  cannonWarnSound = LoadSound("Resource/sfx/warn.wav");
  SetSoundVolume(cannonWarnSound, 100);
  splashSound = LoadSound("Resource/sfx/splash.wav");
  SetSoundVolume(splashSound, 50);
}

void PlayMatchSounds(const MatchEvents& events) {
  auto play = [](Sound* sound, int32_t times) {
    for (int32_t i = 0; i < times && sound; ++i) PlaySound(sound);
  };
  play(cannonWarnSound, events.warnings);
  play(cannonFireSound, events.shots);
  play(splashSound, events.splashes);
}
