#pragma once
// Closing the game's window as a window manager does, for a test that must
// not see Xlib's names beside the game's own (Xlib's Font is not the game's).

#include <string>

// Sends WM_DELETE_WINDOW to the window named "Brinebash" on the display;
// false when there is no such display or window.
bool CloseGameWindowOn(const std::string& display);
