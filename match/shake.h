#pragma once
// The view offset that hard impacts shake. Its course draws from the match's
// generator, so it is part of the match even though only the view shows it.

class Random;

struct Shake {
  float magnitude = 0.0f;
  float decay = 0.0f;
  float targetX = 0.0f;
  float targetY = 0.0f;
  float cameraX = 0.0f;
  float cameraY = 0.0f;

  // A weaker shake never cuts a stronger one short.
  void Start(Random& random, float magnitude, float decay);
  void PickTarget(Random& random);
  void Update(Random& random, double seconds);
};
