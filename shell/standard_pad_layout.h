#pragma once
// A browser reports a gamepad in the Gamepad API's "standard" layout: face
// buttons 0-3, shoulders 4-5, triggers as buttons 6-7, back and start 8-9,
// stick clicks 10-11, the d-pad as buttons 12-15 (up, down, left, right),
// the guide button 16, and the sticks as axes 0-3. The game reads the Linux
// layout (match/gamepad_layout.h); this turns the change between two
// readings of a standard pad into the SDL joystick events a Linux pad would
// have sent.

#include <SDL/SDL.h>

#include <cstdint>
#include <vector>

struct StandardPadReading {
  uint32_t buttons = 0;  // bit i: standard button i is down
  int16_t axes[4] = {};  // left x, left y, right x, right y, in SDL's range
};

// Appends to `events` what turns `before` into `now` for pad 0: button
// events, the d-pad's new hat value, and a trigger as its axis at full pull
// or at rest.
void AppendPadChanges(const StandardPadReading& before, const StandardPadReading& now,
                      std::vector<SDL_Event>& events);
