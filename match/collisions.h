#pragma once
// How a moving figure keeps out of other figures and off the deck's walls,
// and where the deck surface ends.

#include "match/mathutil.h"

class Character;
class Ship;
struct Match;

// Moves P out to the rim of the other figure's circle when it lies within it.
Vec2 PushOut(const Character& other, Vec2 p, float radius);
// Pushes P out of every active wall of the ship, in wall order.
Vec2 ResolveWalls(const Ship& ship, Vec2 p, float radius);
// The proposed point of a moving figure, moved out of the enemies, the
// player's figure (unless it is the mover) and the walls.
Vec2 ResolveCollisions(const Match& match, const Character& mover, Vec2 p);

// A landing point moved to the nearest point outside the deck's obstacles,
// each grown by the figure's radius; points already outside stay as they are.
Vec2 ClearOfObstacles(const Ship& ship, Vec2 p, float radius);

// The walkable horizontal span of the deck at the ship's present roll.
struct DeckSpan {
  float left;
  float right;
};
DeckSpan CurrentDeckSpan(const Ship& ship);
