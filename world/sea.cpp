/*
 * Keeps the sea's animated water spots and splashes in globals. LoadSea must run before drawing,
 * and a Scatter call fills the spots. UpdateSea steps each spot through a five-step cycle of
 * pictures and advances the splashes, deleting finished ones. The draw calls paint the sea picture
 * first and then the spots and splashes on top. ResetSea empties both lists.
 */
#include "world/sea.h"

#include "render/covered_columns.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "shell/random.h"

Texture* seaPicture = nullptr;
Texture* waterPictures[2] = {};
Texture* splashPictures[3] = {};

std::vector<WaterSpot> waterSpots;
std::vector<Splash*>& splashes = *new std::vector<Splash*>;

namespace {
constexpr double kWaterStep = 0.35;
constexpr double kSplashStep = 0.2;

// A new spot starts at one of three points of its cycle, chosen by one draw.
WaterSpot NewSpot(float x, float y) {
  WaterSpot spot{};
  spot.x = x;
  spot.y = y;
  spot.timer = kWaterStep;
  // The three cases start at (hidden, hidden), (water 0, hidden) and (water 1, water 0), so the
  // spots begin out of step with each other.
  switch (Rand() % 3) {
    case 0: spot.shown = -1; spot.next = -1; break;
    case 1: spot.shown = 0; spot.next = -1; break;
    default: spot.shown = 1; spot.next = 0; break;
  }
  return spot;
}

// The picture after next, from the pair (shown, next): the cycle runs
// hidden, hidden, water 0, water 1, water 0.
int32_t FollowingPicture(int32_t shown, int32_t next) {
  // The pairs run (-1,-1), (-1,0), (0,1), (1,0), (0,-1) and back again: five steps of 0.35 s make
  // a 1.75 s cycle. Any other pair yields 0.
  if (shown == -1 && next == -1) return 0;
  if (shown == -1 && next == 0) return 1;
  if (shown == 0 && next == 1) return 0;
  if (shown == 1 && next == 0) return -1;
  if (shown == 0 && next == -1) return -1;
  return 0;
}

// Gives 0 to 0.999 in steps of 0.001.
float Fraction() { return float(Rand() % 1000) / 1000.0f; }

void DrawCentred(Texture* picture, float x, float y) {
  DrawSprite(picture, x, y, float(picture->width / 2), float(picture->height / 2), 0.0f);
}
}  // namespace

void LoadSea() {
  seaPicture = LoadTexture("Resource/sea.png");
  waterPictures[0] = LoadTexture("Resource/water1.png");
  waterPictures[1] = LoadTexture("Resource/water2.png");
  splashPictures[0] = LoadTexture("Resource/splash1.png");
  splashPictures[1] = LoadTexture("Resource/splash2.png");
  splashPictures[2] = LoadTexture("Resource/splash3.png");
}

void ScatterWaterOverScreen() {
  waterSpots.clear();
  for (int i = 0; i < 30; ++i) {
    float x = float(Rand() % 1024);
    float y = float(Rand() % 768);
    waterSpots.push_back(NewSpot(x, y));
  }
}

void ScatterWaterBesideShip() {
  waterSpots.clear();
  for (int i = 0; i < 7; ++i) {
    float leftX = Fraction() * 150.0f;
    float leftY = Fraction() * 768.0f;
    waterSpots.push_back(NewSpot(leftX, leftY));
    // Right spots fall from 873 to about 1023.85 and left ones from 0 to 149.85, seven of each.
    float rightX = Fraction() * 151.0f + 873.0f;
    float rightY = Fraction() * 768.0f;
    waterSpots.push_back(NewSpot(rightX, rightY));
  }
}

void UpdateSea(double seconds) {
  for (WaterSpot& spot : waterSpots) {
    spot.timer -= seconds;
    if (spot.timer <= 0.0) {
      // The timer is reset rather than carried over, so even a long update advances a spot by only
      // one picture.
      spot.timer = kWaterStep;
      int32_t following = FollowingPicture(spot.shown, spot.next);
      spot.shown = spot.next;
      spot.next = following;
    }
  }

  for (Splash* splash : splashes) {
    splash->timer -= seconds;
    if (splash->timer <= 0.0) {
      splash->frame += 1;
      splash->timer = kSplashStep;
    }
  }

  // One finished splash leaves per update.
  for (auto it = splashes.begin(); it != splashes.end(); ++it) {
    // Frames 0 to 2 each last 0.2 s. Erasing invalidates the iterator, so the loop must stop after
    // one removal.
    if ((*it)->frame >= 3) {
      delete *it;
      splashes.erase(it);
      break;
    }
  }
}

namespace {
void DrawSeaSpotsAndSplashes() {
  for (const WaterSpot& spot : waterSpots)
    if (spot.shown >= 0 && spot.shown < 2) DrawCentred(waterPictures[spot.shown], spot.x, spot.y);
  for (const Splash* splash : splashes)
    if (splash->frame <= 2) DrawCentred(splashPictures[splash->frame], splash->x, splash->y);
}

void DrawSeaPicture() {
  DrawStretched(seaPicture, 0.0f, 1024.0f, 0.0f, 768.0f, 0.0f, 0.0f, 0.0f);
}
}  // namespace

void DrawSea() {
  DrawSeaPicture();
  DrawSeaSpotsAndSplashes();
}

void DrawSeaAround(const CoveredColumns& hidden) {
  // The view reaches up to 64 pixels past the screen's edges while it shakes.
  hidden.DrawBeside(-64.0f, 1088.0f, DrawSeaPicture);
  DrawSeaSpotsAndSplashes();
}

void AddSplash(float x, float y) {
  Splash* splash = new Splash{};
  splash->frame = 0;
  splash->timer = kSplashStep;
  splash->x = x;
  splash->y = y;
  // The list owns the splash until UpdateSea or ResetSea deletes it.
  splashes.push_back(splash);
}

void ResetSea() {
  waterSpots.clear();
  for (Splash* splash : splashes) delete splash;
  splashes.clear();
}
