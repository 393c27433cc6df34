#pragma once
// The enemies aboard, in the order they spawned, with the boarding waves and
// the counting of kills.

#include <vector>

class Enemy;

// Owns its enemies; never destroyed, so the enemies aboard at exit live
// until the process ends.
extern std::vector<Enemy*>& enemies;
extern double waveTimer;             // seconds to the next timed boarder

// Updates every enemy, removes (and counts) one sunken enemy, and brings new
// boarders by the timer and the score.
void UpdateEnemies(double seconds);
// Destroys every enemy; the first boarder comes 2.3 seconds later.
void ClearEnemies();
// One new boarder of a random kind at a random landing point.
void SpawnEnemy();
