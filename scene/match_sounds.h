#pragma once
// The sounds of a match, played from what its steps report.

struct MatchEvents;
struct Sound;

extern Sound* splashSound;
extern Sound* cannonFireSound;
extern Sound* cannonWarnSound;

void LoadMatchSounds();
void PlayMatchSounds(const MatchEvents& events);
