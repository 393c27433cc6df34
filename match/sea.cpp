/*
 * Keeps the sea's water spots blinking through a fixed cycle and its splashes playing a few frames
 * before they leave. Both scatter functions replace the whole spot list, drawing every position
 * and starting point from the match's generator: one spreads spots over the screen, the other puts
 * them in two bands beside the ship. AddSplash adds a splash where a figure fell in. UpdateSea
 * moves each spot's (shown, next) pair on every 0.35 s and each splash's frame on every 0.2 s.
 */
#include "match/sea.h"

#include "match/random.h"

namespace {
constexpr double kWaterStep = 0.35;
constexpr double kSplashStep = 0.2;

// A new spot starts at one of three points of its cycle, chosen by one draw.
WaterSpot NewSpot(Random& random, float x, float y) {
  WaterSpot spot{};
  spot.x = x;
  spot.y = y;
  spot.timer = kWaterStep;
  // The three starting pairs are (-1, -1), (0, -1) and (1, 0), all on the cycle; a draw of 7 gives
  // 1, so the spot shows water 0 and then goes hidden.
  switch (random.Next() % 3) {
    case 0: spot.shown = -1; spot.next = -1; break;
    case 1: spot.shown = 0; spot.next = -1; break;
    default: spot.shown = 1; spot.next = 0; break;
  }
  return spot;
}

// The picture after next, from the pair (shown, next): the cycle runs
// hidden, hidden, water 0, water 1, water 0.
int32_t FollowingPicture(int32_t shown, int32_t next) {
  if (shown == -1 && next == -1) return 0;
  if (shown == -1 && next == 0) return 1;
  if (shown == 0 && next == 1) return 0;
  if (shown == 1 && next == 0) return -1;
  if (shown == 0 && next == -1) return -1;
  // Pairs off the cycle, which NewSpot never makes, give 0.
  return 0;
}

// Thousandths from 0 to 0.999; a draw of 1234 gives 0.234.
float Fraction(Random& random) { return float(random.Next() % 1000) / 1000.0f; }
}  // namespace

void ScatterWaterOverScreen(Sea& sea, Random& random) {
  sea.waterSpots.clear();
  for (int i = 0; i < 30; ++i) {
    float x = float(random.Next() % 1024);
    float y = float(random.Next() % 768);
    sea.waterSpots.push_back(NewSpot(random, x, y));
  }
}

void ScatterWaterBesideShip(Sea& sea, Random& random) {
  sea.waterSpots.clear();
  for (int i = 0; i < 7; ++i) {
    // Each pass takes five draws for the left spot and five for the right, in this order, so 14
    // spots and 70 draws in all.
    float leftX = Fraction(random) * 150.0f;
    float leftY = Fraction(random) * 768.0f;
    sea.waterSpots.push_back(NewSpot(random, leftX, leftY));
    // The right band spans x from 873 to just under 1024.
    float rightX = Fraction(random) * 151.0f + 873.0f;
    float rightY = Fraction(random) * 768.0f;
    sea.waterSpots.push_back(NewSpot(random, rightX, rightY));
  }
}

void UpdateSea(Sea& sea, double seconds) {
  for (WaterSpot& spot : sea.waterSpots) {
    spot.timer -= seconds;
    // The timer restarts at a full step and leftover time is dropped, so a spot advances at most
    // one picture per update.
    if (spot.timer <= 0.0) {
      spot.timer = kWaterStep;
      int32_t following = FollowingPicture(spot.shown, spot.next);
      spot.shown = spot.next;
      spot.next = following;
    }
  }

  for (Splash& splash : sea.splashes) {
    splash.timer -= seconds;
    if (splash.timer <= 0.0) {
      splash.frame += 1;
      splash.timer = kSplashStep;
    }
  }

  // One finished splash leaves per update.
  for (auto it = sea.splashes.begin(); it != sea.splashes.end(); ++it) {
    // Frames 0, 1 and 2 play; a splash is done once it reaches 3.
    if (it->frame >= 3) {
      sea.splashes.erase(it);
      break;
    }
  }
}

void AddSplash(Sea& sea, float x, float y) {
  sea.splashes.push_back(Splash{0, kSplashStep, x, y});
}
