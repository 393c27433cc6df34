#pragma once
// M mutes and unmutes; - and + (and the keypad's) lower and raise the master
// volume a step. Each change is applied at once, kept in the settings file
// and shown by the volume bar. Without `keypad`, the keypad's - and + are
// left alone: watching a recorded game takes them for its speed.

struct VolumeBar;
class PlayerSettings;

void UpdateSoundKeys(VolumeBar& bar, PlayerSettings& settings, bool keypad = true);
