#include "match/collisions.h"

#include <algorithm>
#include <cmath>

#include "match/character.h"
#include "match/match.h"

Vec2 PushOut(const Character& other, Vec2 p, float radius) {
  float reach = float(other.radius) + radius;
  Vec2 d{p.x - other.x, p.y - other.y};
  if (d.x * d.x + d.y * d.y > reach * reach) return p;
  Vec2 n = Unit(d);
  return {other.x + n.x * reach, other.y + n.y * reach};
}

namespace {
// Pushes p out of wall `kWall` when it lies within radius of the wall's line
// and beside its length. The wall is known when this is compiled, so an
// inactive one costs nothing and the other tests are against constants; the
// tests and the arithmetic are those of any wall, on the same values.
template <int kWall>
void PushOffWall(Vec2& p, float radius) {
  constexpr DeckWall wall = Ship::walls[kWall];
  if constexpr (!wall.active) {
    return;
  } else if constexpr (wall.vertical) {
    if (std::fabs(p.x - wall.x1) <= radius && std::min(wall.y1, wall.y2) <= p.y &&
        p.y <= std::max(wall.y1, wall.y2))
      p.x = wall.x1 + float(Sign(p.x - wall.x1)) * radius;
  } else {
    if (std::fabs(p.y - wall.y1) <= radius && std::min(wall.x1, wall.x2) <= p.x &&
        p.x <= std::max(wall.x1, wall.x2))
      p.y = wall.y1 + float(Sign(p.y - wall.y1)) * radius;
  }
}

// Walls kFirst to kFirst + 3, in order.
template <int kFirst>
void PushOffFourWalls(Vec2& p, float radius) {
  PushOffWall<kFirst>(p, radius);
  PushOffWall<kFirst + 1>(p, radius);
  PushOffWall<kFirst + 2>(p, radius);
  PushOffWall<kFirst + 3>(p, radius);
}

// The box that an obstacle's four walls, from `first` on, enclose.
struct WallBox {
  float left, right, top, bottom;
};

constexpr WallBox BoxOfWalls(int first) {
  WallBox box{Ship::walls[first].x1, Ship::walls[first].x1, Ship::walls[first].y1,
              Ship::walls[first].y1};
  for (int i = first; i < first + 4; ++i) {
    const DeckWall& w = Ship::walls[i];
    box.left = std::min({box.left, w.x1, w.x2});
    box.right = std::max({box.right, w.x1, w.x2});
    box.top = std::min({box.top, w.y1, w.y2});
    box.bottom = std::max({box.bottom, w.y1, w.y2});
  }
  return box;
}

// The obstacle whose walls start at kFirst. Most figures stand clear of
// every obstacle, so its walls are looked at only when the point lies within
// the radius, and a pixel more, of its box: farther out no wall of it can
// reach the point, whatever the rounding (coordinates and radii are small,
// so each bound is exact), and skipping them leaves the point as testing
// them would.
template <int kFirst>
void PushOffObstacle(Vec2& p, float radius) {
  constexpr WallBox box = BoxOfWalls(kFirst);
  float reach = radius + 1.0f;
  if (p.x < box.left - reach || p.x > box.right + reach || p.y < box.top - reach ||
      p.y > box.bottom + reach)
    return;
  PushOffFourWalls<kFirst>(p, radius);
}
}  // namespace

// Walls 0 to 3 bound the deck; 4 to 15 are the three obstacles.
Vec2 ResolveWalls(const Ship&, Vec2 p, float radius) {
  PushOffFourWalls<0>(p, radius);
  PushOffObstacle<4>(p, radius);
  PushOffObstacle<8>(p, radius);
  PushOffObstacle<12>(p, radius);
  return p;
}

Vec2 ResolveCollisions(const Match& match, const Character& mover, Vec2 p) {
  float r = float(mover.radius);
  for (const Enemy& enemy : match.enemies)
    if (&enemy != &mover) p = PushOut(enemy, p, r);
  if (&mover != &match.player) p = PushOut(match.player, p, r);
  return ResolveWalls(match.ship, p, r);
}

Vec2 ClearOfObstacles(const Ship& ship, Vec2 p, float radius) {
  // Walls 4 to 15 are the three obstacles, four sides each.
  for (int first = 4; first + 4 <= 16; first += 4) {
    float left = ship.walls[first].x1, right = left, top = ship.walls[first].y1, bottom = top;
    for (int i = first; i < first + 4; ++i) {
      const DeckWall& w = ship.walls[i];
      left = std::min({left, w.x1, w.x2});
      right = std::max({right, w.x1, w.x2});
      top = std::min({top, w.y1, w.y2});
      bottom = std::max({bottom, w.y1, w.y2});
    }
    left -= radius;
    right += radius;
    top -= radius;
    bottom += radius;
    if (p.x <= left || p.x >= right || p.y <= top || p.y >= bottom) continue;
    // Out through the nearest side.
    float toLeft = p.x - left, toRight = right - p.x, toTop = p.y - top, toBottom = bottom - p.y;
    float nearest = std::min({toLeft, toRight, toTop, toBottom});
    if (nearest == toLeft)
      p.x = left;
    else if (nearest == toRight)
      p.x = right;
    else if (nearest == toTop)
      p.y = top;
    else
      p.y = bottom;
  }
  return p;
}

DeckSpan CurrentDeckSpan(const Ship& ship) {
  float c = 1.0f - std::fabs(ship.roll / 2000.0f);
  float left = 512.0f - 362.0f * c;
  float right = 512.0f + 361.0f * c;
  return {left, right};
}
