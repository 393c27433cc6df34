#pragma once
// The enemies aboard, in the order they spawned, with the boarding waves and
// the counting of kills.

struct Match;

// Updates every enemy, removes (and counts) one sunken enemy, and brings new
// boarders by the timer and the score.
void UpdateEnemies(Match& match, double seconds);
// One new boarder of a random kind at a random landing point.
void SpawnEnemy(Match& match);
