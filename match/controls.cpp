/*
 * Turns one update's raw input into the player's walk, aim and shove, and reads the pause and
 * page-turn presses. Held keys that give a direction win over the left stick at full strength; the
 * right stick aims only when the input says it does.
 */
#include "match/controls.h"

#include <cmath>

#include "match/gamepad_layout.h"
#include "match/mathutil.h"

namespace {
// The left stick's direction and tilt, with the dead zone taken off the
// travel so the speed rises smoothly from 0 at its edge to 1 at the rim.
void StickWalk(const GameInput& in, PlayerControls& c) {
  float x = float(in.leftX);
  float y = float(in.leftY);
  float length = std::sqrt(x * x + y * y);
  if (length <= float(kPadDeadZone)) return;
  // With a dead zone of 10 on an axis of 100, a length of 55 gives half speed; a diagonal can pass
  // the rim, hence the clamp.
  float tilt = (length - float(kPadDeadZone)) / float(kPadAxisMax - kPadDeadZone);
  c.walkX = x / length;
  c.walkY = y / length;
  c.walkStrength = tilt > 1.0f ? 1.0f : tilt;
}

void StickAim(const GameInput& in, PlayerControls& c) {
  // Set before the dead-zone test, so a resting stick leaves aim (0, 0) and the figure keeps its
  // facing.
  c.aimAtPointer = false;
  float x = float(in.rightX);
  float y = float(in.rightY);
  if (x * x + y * y <= float(kPadDeadZone) * float(kPadDeadZone)) return;
  Vec2 aim = Unit({x, y});
  c.aimX = aim.x;
  c.aimY = aim.y;
}
}  // namespace

PlayerControls ControlsOf(const GameInput& in) {
  PlayerControls c;
  float ix = 0.0f, iy = 0.0f;
  if (in.held & kHeldW) iy = -1.0f;
  // Opposite keys cancel: W and S together give 0.
  if (in.held & kHeldS) iy += 1.0f;
  if (in.held & kHeldA) ix = -1.0f;
  if (in.held & kHeldD) ix += 1.0f;
  Vec2 keys = Unit({ix, iy});
  if (keys.x != 0.0f || keys.y != 0.0f) {
    c.walkX = keys.x;
    c.walkY = keys.y;
    c.walkStrength = 1.0f;
  } else {
    StickWalk(in, c);
  }

  c.pointerX = in.pointerX;
  c.pointerY = in.pointerY;
  if (in.stickAims) StickAim(in, c);

  c.shove = (in.pressed & (kPressLeftButton | kPressPadTrigger | kPressPadShoulder |
                           kPressPadSouth)) != 0;
  return c;
}

bool PauseAsked(const GameInput& in) {
  return (in.pressed & (kPressEscape | kPressPadStart)) != 0;
}

bool PageTurnAsked(const GameInput& in) {
  return (in.pressed & (kPressReturn | kPressSpace | kPressPadSouth | kPressLeftButton)) != 0;
}
