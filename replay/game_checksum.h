#pragma once
// A checksum of everything that decides how a game goes on: the state and
// score, the generator, the figures, the boarding timer, the cannons, the
// ship's roll, the shake, the death circle and the tutorial page. Pictures,
// sounds and decoration are left out.

#include <cstdint>

struct Match;

uint64_t GameChecksum(const Match& match);
