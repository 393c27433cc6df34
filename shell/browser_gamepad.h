#pragma once
// The gamepad in the browser. The browser's SDL reads the Gamepad API but
// passes its buttons on in the browser's standard layout, so the page's
// first pad is read once a frame instead and its changes pushed as SDL
// events in the Linux layout the game reads (shell/standard_pad_layout.h),
// with kPadConnectedEvent and kPadLostEvent as on the desktop.

#include <string>

#include "shell/standard_pad_layout.h"

class BrowserGamepad {
 public:
  // Once a frame, before the events are read.
  void Watch();
  // The page hidden: the game pauses as when a pad is pulled (the browser
  // gives a hidden page no pad either; one still there is found again on
  // return).
  void PageHidden();

 private:
  SDL_Joystick* pad = nullptr;
  int index = -1;  // the browser's number of the pad in use
  std::string name;
  StandardPadReading last;
  std::vector<SDL_Event> changes;
};
