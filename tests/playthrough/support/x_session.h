#pragma once
// The play-throughs' hands and eyes on the private X display: real key and
// pointer events through the XTest extension, screenshots of the whole
// screen, and what a window manager or the user would do to the game's
// window (close it, minimise and restore it, take the focus away).

#include <X11/Xlib.h>

#include <string>

#include "playthrough/support/image.h"

class XSession {
 public:
  explicit XSession(const std::string& display);
  ~XSession();
  XSession(const XSession&) = delete;
  XSession& operator=(const XSession&) = delete;

  // False when the display cannot be opened or has no XTest.
  bool Ok() const { return dpy != nullptr; }

  // Keys by X key symbol (XK_a, XK_Return, ...).
  void KeyDown(KeySym key);
  void KeyUp(KeySym key);
  void Tap(KeySym key, double holdSeconds = 0.03);
  // Types printable ASCII text key by key, with Shift where the keyboard
  // needs it, like a person typing.
  void Type(const std::string& text, double secondsPerKey = 0.06);

  void MovePointer(int x, int y);
  void ButtonDown(int button);
  void ButtonUp(int button);
  void Click(int button, double holdSeconds = 0.03);

  // The whole 1024x768 screen as it is now.
  Image Screenshot();

  // The game's top-level window (named "Brinebash"), or 0.
  Window GameWindow();
  bool WaitForGameWindow(double seconds);
  // What a window manager sends when the user closes the window.
  bool CloseGameWindow();
  // Minimising and restoring: the window is unmapped and mapped again.
  bool MinimiseGameWindow();
  bool RestoreGameWindow();
  // The keyboard focus goes to a window of the driver's own, then back.
  void TakeFocus();
  void GiveFocusBack();

  void Flush();

 private:
  KeyCode Code(KeySym key, bool* needsShift);

  Display* dpy = nullptr;
  Window focusThief = 0;
};
