#pragma once
// M mutes and unmutes; - and + (and the keypad's) lower and raise the master
// volume a step. Each change is applied at once, kept in the settings file
// and shown by the volume bar.

void UpdateSoundKeys();
