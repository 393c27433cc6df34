#pragma once
// The round hole in the dark that closes on the player's fall and opens at
// the start of a game. Its timing decides when the player may move, so it is
// part of the match; its shading belongs to the drawing.

struct DeathCircle {
  float scale = 2.0f;
  float fullScale = 2.0f;
  bool closing = false;
  float x = 512.0f;
  float y = 384.0f;

  void Update(double seconds);
  // Fully closed after a fall, or fully open otherwise.
  bool AtRest() const;
  void Close(float x, float y);
};
