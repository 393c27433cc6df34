#include "shell/controls.h"

#include <SDL/SDL.h>

#include <cmath>

#include "shell/gamepad_input.h"
#include "shell/gamepad_layout.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "shell/mathutil.h"

namespace {

bool PlaceOrKeyHeld(uint8_t place, int arrow) { return PlaceHeld(place) || KeyHeld(arrow); }

// The left stick's direction and tilt, with the dead zone taken off the
// travel so the speed rises smoothly from 0 at its edge to 1 at the rim.
void StickWalk(PlayerControls& c) {
  float x = float(gamepad.axes[kPadAxisLeftX]);
  float y = float(gamepad.axes[kPadAxisLeftY]);
  float length = std::sqrt(x * x + y * y);
  if (length <= float(kPadDeadZone)) return;
  float tilt = (length - float(kPadDeadZone)) / float(kPadAxisMax - kPadDeadZone);
  c.walkX = x / length;
  c.walkY = y / length;
  c.walkStrength = tilt > 1.0f ? 1.0f : tilt;
}

void StickAim(PlayerControls& c) {
  c.aimAtPointer = false;
  float x = float(gamepad.axes[kPadAxisRightX]);
  float y = float(gamepad.axes[kPadAxisRightY]);
  if (x * x + y * y <= float(kPadDeadZone) * float(kPadDeadZone)) return;
  Vec2 aim = Unit({x, y});
  c.aimX = aim.x;
  c.aimY = aim.y;
}

}  // namespace

PlayerControls ReadPlayerControls() {
  PlayerControls c;
  float ix = 0.0f, iy = 0.0f;
  if (PlaceOrKeyHeld(kPlaceUp, kKeyUp)) iy = -1.0f;
  if (PlaceOrKeyHeld(kPlaceDown, kKeyDown)) iy += 1.0f;
  if (PlaceOrKeyHeld(kPlaceLeft, kKeyLeft)) ix = -1.0f;
  if (PlaceOrKeyHeld(kPlaceRight, kKeyRight)) ix += 1.0f;
  Vec2 keys = Unit({ix, iy});
  if (keys.x != 0.0f || keys.y != 0.0f) {
    c.walkX = keys.x;
    c.walkY = keys.y;
    c.walkStrength = 1.0f;
  } else {
    StickWalk(c);
  }

  c.pointerX = mouseX;
  c.pointerY = mouseY;
  if (gamepad.stickAims) StickAim(c);

  c.shove = MouseButtonPressed(kMouseLeft) || gamepad.triggerPressed ||
            PadButtonPressed(kPadButtonRightShoulder) || PadButtonPressed(kPadButtonSouth);
  return c;
}

bool MenuUpPressed() {
  return KeyPressed(kKeyUp) || KeyPressed(kKeyW) || PlacePressed(kPlaceUp) ||
         gamepad.stickUpPressed || (gamepad.hatPressed & SDL_HAT_UP) != 0;
}

bool MenuDownPressed() {
  return KeyPressed(kKeyDown) || KeyPressed(kKeyS) || PlacePressed(kPlaceDown) ||
         gamepad.stickDownPressed || (gamepad.hatPressed & SDL_HAT_DOWN) != 0;
}

bool MenuChoosePressed() {
  return KeyPressed(kKeyReturn) || KeyPressed(kKeySpace) || PadButtonPressed(kPadButtonSouth);
}

bool MenuBackPressed() { return PadButtonPressed(kPadButtonEast); }

bool PausePressed() { return KeyPressed(kKeyEscape) || PadButtonPressed(kPadButtonStart); }
