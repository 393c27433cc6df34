#pragma once
// The fading arcs that shoves leave on the deck.

#include <vector>

struct Texture;

struct ShoveMark {
  Texture* picture;  // shared, not owned
  float angle;
  double life;
  float x;
  float y;
};

extern std::vector<ShoveMark> shoveMarks;  // oldest first

void AddShoveMark(Texture* picture, float angle, float x, float y);
void UpdateShoveMarks(double seconds);
void DrawShoveMarks();
void ResetShoveMarks();  // empties the list
