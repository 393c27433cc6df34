#pragma once
// How the rolling ship looks: deck, hull, wakes, the sea's shadow and the
// score painted on the deck.

#include <cstdint>

#include "render/covered_columns.h"

class Ship;
struct Texture;
struct DigitSet;

// How far inside the deck's edges its picture is fully opaque, with room for
// the filtering at the plank edge.
constexpr float kDeckOpaqueInset = 6.0f;

struct ShipPictures {
  Texture* deck = nullptr;
  Texture* hullLeft = nullptr;
  Texture* hullRight = nullptr;
  Texture* wakeFrames[2] = {};
  Texture* seaShadow = nullptr;
  DigitSet* scoreDigits = nullptr;
};

void LoadShipPictures(ShipPictures& pictures);
void UnloadShipPictures(ShipPictures& pictures);
// The columns that the deck's opaque planks and the hull's side (drawn after
// the sea, the shadow and the wakes) will cover.
CoveredColumns HiddenColumns(const ShipPictures& pictures, const Ship& ship);
void DrawShip(const ShipPictures& pictures, const Ship& ship);
// The score painted on the deck.
void DrawDeckScore(const ShipPictures& pictures, int32_t score);
