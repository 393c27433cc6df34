#pragma once
// The fading arcs that shoves leave on the deck.

#include <vector>

struct ShoveMark {
  bool round;  // a captain's full circle, else a quarter arc
  float angle;
  double life;
  float x;
  float y;
};

// How long a mark shows, in seconds.
constexpr double kShoveMarkLife = 0.15;

void AddShoveMark(std::vector<ShoveMark>& marks, bool round, float angle, float x, float y);
void UpdateShoveMarks(std::vector<ShoveMark>& marks, double seconds);
