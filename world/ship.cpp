#include "world/ship.h"

#include <algorithm>
#include <cmath>

#include "game/engine_screen.h"
#include "render/digits.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "shell/mathutil.h"

namespace {
// The deck's walls: its upper and lower boundaries, the two open sides and
// the three obstacles, four sides each.
constexpr DeckWall kWalls[16] = {
    {159, 114, 864, 114, true, false},  {159, 114, 159, 665, false, true},
    {864, 665, 159, 665, true, false},  {864, 665, 864, 114, false, true},
    {320, 418, 320, 536, true, true},   {320, 536, 457, 536, true, false},
    {457, 536, 457, 418, true, true},   {457, 418, 320, 418, true, false},
    {542, 418, 542, 536, true, true},   {542, 536, 680, 536, true, false},
    {680, 536, 680, 418, true, true},   {680, 418, 542, 418, true, false},
    {487, 325, 487, 355, true, true},   {487, 355, 517, 355, true, false},
    {517, 355, 517, 325, true, true},   {517, 325, 487, 325, true, false},
};

// Longer steps than this (a stall) move the roll's spring in equal sub-steps,
// so that one long step cannot fling the roll far past its swing.
constexpr double kLongestRollStep = 0.05;
// Bounds the work of an absurdly long step (days); sub-steps then grow past
// kLongestRollStep but stay small enough for the spring to hold.
constexpr double kMostRollSteps = 100000.0;
}  // namespace

Ship::Ship(EngineScreen* screen) : screen_(screen) {
  deck = LoadTexture("Resource/deck.png");
  hullLeft = LoadTexture("Resource/hull_left.png");
  hullRight = LoadTexture("Resource/hull_right.png");
  wakeFrames[0] = LoadTexture("Resource/wake1.png");
  wakeFrames[1] = LoadTexture("Resource/wake2.png");
  seaShadow = LoadTexture("Resource/seashadow.png");
  wakeFrame = 0;
  wakeTimer = 0.35;
  scoreDigits = LoadDigitSet("Resource/num/*.png", 38);
  for (int i = 0; i < 16; ++i) walls[i] = kWalls[i];
  rollSpeed = 19.0f;
  roll = 0.0f;
}

float Ship::DeckSqueeze() const { return 1.0f - std::fabs(roll / 2000.0f); }
float Ship::DeckLeftEdge() const { return 512.0f - 362.0f * DeckSqueeze(); }
float Ship::DeckRightEdge() const { return 512.0f + 361.0f * DeckSqueeze(); }
float Ship::HullOffset() const { return roll * 2.6f; }

void Ship::StepRoll(float dtf) {
  // A spring toward upright; a speed that runs against the roll faster than
  // 19 is trimmed back toward 19.
  rollSpeed -= roll * dtf;
  if (Sign(roll) != Sign(rollSpeed) && std::fabs(rollSpeed) > 19.0f)
    rollSpeed = rollSpeed - (rollSpeed - 19.0f) * dtf;
  roll += dtf * rollSpeed;
}

void Ship::Update(double seconds) {
  int steps = 1;
  if (seconds > kLongestRollStep)
    steps = int(std::min(std::ceil(seconds / kLongestRollStep), kMostRollSteps));
  float dtf = float(seconds / steps);
  for (int i = 0; i < steps; ++i) StepRoll(dtf);

  wakeTimer -= seconds;
  if (wakeTimer <= 0.0) {
    wakeTimer = 0.35;
    wakeFrame = 1 - wakeFrame;
  }
}

CoveredColumns Ship::HiddenColumns() const {
  CoveredColumns hidden;
  hidden.Cover(DeckLeftEdge() + kDeckOpaqueInset, DeckRightEdge() - kDeckOpaqueInset);
  // The hull's side goes unblended a texel in from each edge, and a pixel
  // more allows for rounding where its edges fall.
  float h = HullOffset();
  const Texture* hull = h > 0.0f ? hullLeft : hullRight;
  if (hull != nullptr && hull->width > 2) {
    float edge = std::fabs(h) / float(hull->width) + 1.0f;
    float outer = h > 0.0f ? DeckLeftEdge() - h : DeckRightEdge() - h;
    float inner = h > 0.0f ? DeckLeftEdge() : DeckRightEdge();
    hidden.Cover(std::min(outer, inner) + edge, std::max(outer, inner) - edge);
  }
  return hidden;
}

void Ship::Draw() {
  float c = DeckSqueeze();
  float h = HullOffset();
  float left = DeckLeftEdge();
  float right = DeckRightEdge();
  float k = h * 74.0f / 256.0f;
  Texture* wake = wakeFrames[wakeFrame];
  float w = float(wake->width);

  // The deck and the hull, drawn next, hide part of the shadow and the
  // wakes; only the rest is drawn.
  CoveredColumns hidden = HiddenColumns();
  float shadowLeft = 1024.0f - float(seaShadow->width);
  hidden.DrawBeside(shadowLeft, 1024.0f, [&] {
    DrawSprite(seaShadow, 1024.0f, 0.0f, float(seaShadow->width), 0.0f, 0.0f);
  });
  hidden.DrawBeside(right - k, right - k + w,
                    [&] { DrawSprite(wake, right - k, -128.0f, 0.0f, 0.0f, 0.0f); });
  // The left wake is the same picture mirrored, stretched down the hull.
  hidden.DrawBeside(left - k - w, left - k, [&] {
    DrawQuad(wake, left - k, -128.0f, left - k - w, -128.0f, left - k - w, 1024.0f, left - k,
             1024.0f);
  });

  float e = (1.0f - c) * 1024.0f * 0.5f;
  float q = roll / 3.0f;
  DrawQuad(deck, e, q - 128.0f, 1024.0f - e, -128.0f - q, 1024.0f - e, 896.0f - q, e,
           896.0f + q);

  if (h > 0.0f)
    DrawStretched(hullLeft, left - h, left, -128.0f, 1024.0f, 0.0f, 0.0f, 0.0f);
  else if (h < 0.0f)
    DrawStretched(hullRight, right, right - h, -128.0f, 1024.0f, 0.0f, 0.0f, 0.0f);

  if (screen_) DrawNumberCentred(scoreDigits, screen_->score, 512.0f, 128.0f);
}
