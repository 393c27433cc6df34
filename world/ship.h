#pragma once
// The rolling ship: deck, hull, wake, the deck's walls and the painted score.

#include <cstdint>

#include "render/covered_columns.h"

class EngineScreen;
struct Texture;
struct DigitSet;

struct DeckWall {
  float x1, y1, x2, y2;
  bool active;
  bool vertical;
};

// How far inside the deck's edges its picture is fully opaque, with room for
// the filtering at the plank edge.
constexpr float kDeckOpaqueInset = 6.0f;

class Ship {
 public:
  explicit Ship(EngineScreen* screen);
  void Update(double seconds);
  void Draw();

  // Derived from roll.
  float DeckSqueeze() const;     // c = 1 - |roll / 2000|
  float DeckLeftEdge() const;    // 512 - 362 c
  float DeckRightEdge() const;   // 512 + 361 c
  float HullOffset() const;      // roll * 2.6
  // The columns that the deck's opaque planks and the hull's side (drawn
  // after the sea, the shadow and the wakes) will cover.
  CoveredColumns HiddenColumns() const;

  Texture* deck = nullptr;
  Texture* hullLeft = nullptr;
  Texture* hullRight = nullptr;
  Texture* wakeFrames[2] = {};
  Texture* seaShadow = nullptr;
  int32_t wakeFrame = 0;
  double wakeTimer = 0.35;
  DigitSet* scoreDigits = nullptr;
  DeckWall walls[16] = {};
  float rollSpeed = 19.0f;
  float roll = 0.0f;

 private:
  // One step of the roll's spring.
  void StepRoll(float dtf);

  EngineScreen* screen_;  // gives the score painted on the deck
};
