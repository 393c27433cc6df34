#pragma once
// The sounds of a match, played from what its steps report.

struct MatchEvents;
struct Sound;

struct MatchSounds {
  Sound* splash = nullptr;
  Sound* cannonFire = nullptr;
  Sound* cannonWarn = nullptr;
};

void LoadMatchSounds(MatchSounds& sounds);
void UnloadMatchSounds(MatchSounds& sounds);
void PlayMatchSounds(const MatchSounds& sounds, const MatchEvents& events);
