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

  // The deck's walls: its upper and lower boundaries, the two open sides and
  // the three obstacles, four sides each. They never move.
  static constexpr DeckWall walls[16] = {
      {159, 114, 864, 114, true, false},  {159, 114, 159, 665, false, true},
      {864, 665, 159, 665, true, false},  {864, 665, 864, 114, false, true},
      {320, 418, 320, 536, true, true},   {320, 536, 457, 536, true, false},
      {457, 536, 457, 418, true, true},   {457, 418, 320, 418, true, false},
      {542, 418, 542, 536, true, true},   {542, 536, 680, 536, true, false},
      {680, 536, 680, 418, true, true},   {680, 418, 542, 418, true, false},
      {487, 325, 487, 355, true, true},   {487, 355, 517, 355, true, false},
      {517, 355, 517, 325, true, true},   {517, 325, 487, 325, true, false},
  };

  int32_t wakeFrame = 0;
  double wakeTimer = 0.35;
  float rollSpeed = 19.0f;
  float roll = 0.0f;

 private:
  // One step of the roll's spring.
  void StepRoll(float dtf);
};
