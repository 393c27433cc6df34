#pragma once
// The rolling ship: its roll, the wake's timing and the deck's walls.

#include <cstdint>

struct DeckWall {
  float x1, y1, x2, y2;
  bool active;
  bool vertical;
};

class Ship {
 public:
  Ship();
  void Update(double seconds);

  // Derived from roll.
  float DeckSqueeze() const;     // c = 1 - |roll / 2000|
  float DeckLeftEdge() const;    // 512 - 362 c
  float DeckRightEdge() const;   // 512 + 361 c
  float HullOffset() const;      // roll * 2.6

  int32_t wakeFrame = 0;
  double wakeTimer = 0.35;
  DeckWall walls[16] = {};
  float rollSpeed = 19.0f;
  float roll = 0.0f;

 private:
  // One step of the roll's spring.
  void StepRoll(float dtf);
};
