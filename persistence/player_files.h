#pragma once
// The player's files on this machine, as the game screen keeps them: the
// profile and the best score, read by the statistics, game-over and name
// pages.

#include "persistence/high_score.h"
#include "persistence/profile.h"

struct PlayerFiles {
  PlayerProfile profile;
  BestScore best;
};
