/*
 * Turns the difference between two standard-layout pad readings into SDL joystick events with
 * Linux numbering. Changed mapped buttons become down or up events. Triggers become axis events at
 * kPadAxisMax or at rest. The four d-pad bits become one hat event when the combined hat changes.
 * Each changed stick axis becomes an axis event carrying its new value. Events are
 * zero-initialized, so their pad index stays 0.
 */
#include "shell/standard_pad_layout.h"

#include <utility>

#include "match/gamepad_layout.h"

namespace {

constexpr int kStandardButtons = 17;
constexpr int kStandardLeftTrigger = 6;
constexpr int kStandardRightTrigger = 7;
constexpr int kStandardDpadUp = 12;
constexpr int kNoButton = -1;

// The Linux number of each standard button; kNoButton for the triggers and
// the d-pad, which a Linux pad reports as axes and a hat.
constexpr int kLinuxButton[kStandardButtons] = {
    kPadButtonSouth, kPadButtonEast, kPadButtonWest, kPadButtonNorth,
    kPadButtonLeftShoulder, kPadButtonRightShoulder, kNoButton, kNoButton,
    kPadButtonBack, kPadButtonStart, 9, 10,  // the stick clicks: BTN_THUMBL, BTN_THUMBR
    kNoButton, kNoButton, kNoButton, kNoButton,
    8};  // the guide button: BTN_MODE
constexpr uint8_t kLinuxAxis[4] = {kPadAxisLeftX, kPadAxisLeftY, kPadAxisRightX, kPadAxisRightY};
// A Linux trigger rests at the bottom of its axis.
constexpr int16_t kTriggerAtRest = -32768;

// `>>` binds tighter than `&`, so with buttons 0b1000 and button 3 the result is 1.
bool Down(uint32_t buttons, int button) { return (buttons >> button & 1) != 0; }

// D-pad up, down, left and right are bits 12 to 15. Up and left held together give
// SDL_HAT_UP|SDL_HAT_LEFT.
uint8_t Hat(uint32_t buttons) {
  uint8_t hat = SDL_HAT_CENTERED;
  if (Down(buttons, kStandardDpadUp)) hat |= SDL_HAT_UP;
  if (Down(buttons, kStandardDpadUp + 1)) hat |= SDL_HAT_DOWN;
  if (Down(buttons, kStandardDpadUp + 2)) hat |= SDL_HAT_LEFT;
  if (Down(buttons, kStandardDpadUp + 3)) hat |= SDL_HAT_RIGHT;
  return hat;
}

SDL_Event AxisEvent(uint8_t axis, int16_t value) {
  SDL_Event event{};
  event.type = SDL_JOYAXISMOTION;
  event.jaxis.axis = axis;
  event.jaxis.value = value;
  return event;
}

}  // namespace

void AppendPadChanges(const StandardPadReading& before, const StandardPadReading& now,
                      std::vector<SDL_Event>& events) {
  // XOR leaves a 1 wherever the readings differ. Before 0b0011 and now 0b0101 give 0b0110, so only
  // buttons 1 and 2 are looked at.
  const uint32_t changed = before.buttons ^ now.buttons;
  for (int button = 0; button < kStandardButtons; ++button) {
    // Triggers and d-pad have no Linux button number and are sent below as axes and a hat instead.
    if (!Down(changed, button) || kLinuxButton[button] == kNoButton) continue;
    SDL_Event event{};
    event.type = Down(now.buttons, button) ? SDL_JOYBUTTONDOWN : SDL_JOYBUTTONUP;
    event.jbutton.button = uint8_t(kLinuxButton[button]);
    event.jbutton.state = Down(now.buttons, button) ? SDL_PRESSED : SDL_RELEASED;
    events.push_back(event);
  }
  for (auto [button, axis] : {std::pair{kStandardLeftTrigger, kPadAxisLeftTrigger},
                              std::pair{kStandardRightTrigger, kPadAxisRightTrigger}}) {
    if (Down(changed, button))
      events.push_back(AxisEvent(axis, Down(now.buttons, button) ? kPadAxisMax : kTriggerAtRest));
  }
  // The hat event carries the whole d-pad state, so it is sent once per change, not once per
  // changed bit.
  if (Hat(before.buttons) != Hat(now.buttons)) {
    SDL_Event event{};
    event.type = SDL_JOYHATMOTION;
    event.jhat.value = Hat(now.buttons);
    events.push_back(event);
  }
  // Stick values pass through unchanged; only their axis number is remapped through kLinuxAxis.
  for (int axis = 0; axis < 4; ++axis)
    if (before.axes[axis] != now.axes[axis]) events.push_back(AxisEvent(kLinuxAxis[axis], now.axes[axis]));
}
