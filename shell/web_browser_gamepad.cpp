/*
 * Polls the browser's joystick slots on each Watch call. A held pad whose slot now has no name or
 * another name is closed and reported lost. The first openable slot among four is then taken and
 * reported connected. The new reading is diffed against the last one into SDL events, which are
 * pushed. PageHidden drops the pad and always ends by reporting it lost.
 */
#include "shell/browser_gamepad.h"

#include <algorithm>

#include "shell/input.h"

namespace {

// The Gamepad API's slots for pads.
constexpr int kBrowserPadSlots = 4;

void PushPadEvent(int code) {
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  event.user.code = code;
  SDL_PushEvent(&event);
}

StandardPadReading Read(SDL_Joystick* pad) {
  StandardPadReading reading;
  // The reading holds at most 32 buttons in its bit mask and four axes in its array.
  const int buttons = std::min(SDL_JoystickNumButtons(pad), 32);
  for (int button = 0; button < buttons; ++button)
    if (SDL_JoystickGetButton(pad, button)) reading.buttons |= uint32_t(1) << button;
  const int axes = std::min(SDL_JoystickNumAxes(pad), 4);
  for (int axis = 0; axis < axes; ++axis) reading.axes[axis] = SDL_JoystickGetAxis(pad, axis);
  return reading;
}

}  // namespace

void BrowserGamepad::Watch() {
  if (pad != nullptr) {
    // A pad taken out leaves its slot empty, or to another pad.
    const char* now = SDL_JoystickName(index);
    if (now == nullptr || name != now) {
      SDL_JoystickClose(pad);
      pad = nullptr;
      // Resetting last to all released makes any buttons held on the next pad arrive as press
      // events.
      last = {};
      PushPadEvent(kPadLostEvent);
    }
  }
  for (int slot = 0; pad == nullptr && slot < kBrowserPadSlots; ++slot) {
    const char* found = SDL_JoystickName(slot);
    if (found == nullptr) continue;
    pad = SDL_JoystickOpen(slot);
    if (pad == nullptr) continue;
    index = slot;
    name = found;
    PushPadEvent(kPadConnectedEvent);
  }
  if (pad == nullptr) return;
  const StandardPadReading now = Read(pad);
  // changes is reused on each call and cleared before new events are appended.
  changes.clear();
  AppendPadChanges(last, now, changes);
  for (SDL_Event& event : changes) SDL_PushEvent(&event);
  last = now;
}

void BrowserGamepad::PageHidden() {
  if (pad != nullptr) {
    SDL_JoystickClose(pad);
    pad = nullptr;
    last = {};
  } else {
    // The game pauses on a pad lost only when one was there.
    PushPadEvent(kPadConnectedEvent);
  }
  PushPadEvent(kPadLostEvent);
}
