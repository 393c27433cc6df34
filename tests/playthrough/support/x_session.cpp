/*
 * Gives the play-throughs real input and screenshots on one X display. The constructor keeps the
 * connection only if the display has the XTest extension, and every other method uses that
 * connection, so callers check Ok() first. Each faked key or button event is flushed with XSync,
 * so the server has it before the caller sleeps or takes a screenshot. The window operations look
 * the game's window up by name on every call, and the focus-taking window is made on the first
 * TakeFocus and destroyed with the session.
 */
#include "playthrough/support/x_session.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <cstring>
#include <vector>

#include "playthrough/support/process.h"

namespace {

// The top-level windows below the root, searched for the game's name.
Window FindNamed(Display* dpy, Window window, const char* name, int depth) {
  char* windowName = nullptr;
  if (XFetchName(dpy, window, &windowName) && windowName) {
    const bool match = std::strcmp(windowName, name) == 0;
    XFree(windowName);
    if (match) return window;
  }
  // Depth counts levels still to search: GameWindow passes 2, so the root, its children and their
  // children are checked.
  if (depth == 0) return 0;
  Window root, parent, *children = nullptr;
  unsigned int count = 0;
  if (!XQueryTree(dpy, window, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  // Depth-first, stopping at the first match.
  for (unsigned int i = 0; i < count && !found; ++i) found = FindNamed(dpy, children[i], name, depth - 1);
  if (children) XFree(children);
  return found;
}

// The error handler keeps a window that vanished under our feet (the game
// quit) from ending the test process.
int IgnoreXErrors(Display*, XErrorEvent*) { return 0; }

// Counts the mask's trailing zero bits, e.g. 16 for 0xff0000; a zero mask gives 0.
int ShiftOf(unsigned long mask) {
  int shift = 0;
  while (mask && !(mask & 1)) {
    mask >>= 1;
    ++shift;
  }
  return shift;
}

}  // namespace

XSession::XSession(const std::string& display) {
  dpy = XOpenDisplay(display.c_str());
  if (!dpy) return;
  int event, error, major, minor;
  if (!XTestQueryExtension(dpy, &event, &error, &major, &minor)) {
    XCloseDisplay(dpy);
    dpy = nullptr;
    return;
  }
  XSetErrorHandler(IgnoreXErrors);
}

XSession::~XSession() {
  if (!dpy) return;
  if (focusThief) XDestroyWindow(dpy, focusThief);
  XCloseDisplay(dpy);
}

// XSync waits until the server has handled every request sent so far.
void XSession::Flush() { XSync(dpy, False); }

KeyCode XSession::Code(KeySym key, bool* needsShift) {
  *needsShift = false;
  KeyCode code = XKeysymToKeycode(dpy, key);
  if (code == 0) return 0;
  // Shift is needed when the symbol sits only on the keycode's shifted level, e.g. XK_A, whose key
  // gives XK_a unshifted.
  if (XkbKeycodeToKeysym(dpy, code, 0, 0) != key && XkbKeycodeToKeysym(dpy, code, 0, 1) == key) {
    *needsShift = true;
  }
  return code;
}

void XSession::KeyDown(KeySym key) {
  bool shift;
  // Only the keycode is pressed here; Shift is added only by Tap.
  KeyCode code = Code(key, &shift);
  if (!code) return;
  XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  Flush();
}

void XSession::KeyUp(KeySym key) {
  bool shift;
  KeyCode code = Code(key, &shift);
  if (!code) return;
  XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  Flush();
}

void XSession::Tap(KeySym key, double holdSeconds) {
  bool shift;
  KeyCode code = Code(key, &shift);
  if (!code) return;
  KeyCode shiftCode = XKeysymToKeycode(dpy, XK_Shift_L);
  // Shift goes down before the key and comes up after it, so the game sees the shifted symbol on
  // both press and release.
  if (shift) XTestFakeKeyEvent(dpy, shiftCode, True, CurrentTime);
  XTestFakeKeyEvent(dpy, code, True, CurrentTime);
  Flush();
  SleepSeconds(holdSeconds);
  XTestFakeKeyEvent(dpy, code, False, CurrentTime);
  if (shift) XTestFakeKeyEvent(dpy, shiftCode, False, CurrentTime);
  Flush();
  // SDL takes a release followed at once by a press of the same key for the
  // keyboard's auto-repeat and drops both; people are never that fast.
  SleepSeconds(0.04);
}

// Each character is held for half of secondsPerKey, followed by Tap's 0.04 s pause.
void XSession::Type(const std::string& text, double secondsPerKey) {
  for (char c : text) {
    // Printable ASCII key symbols are the characters' own codes.
    Tap(KeySym(static_cast<unsigned char>(c)), secondsPerKey / 2);
  }
}

void XSession::MovePointer(int x, int y) {
  XTestFakeMotionEvent(dpy, DefaultScreen(dpy), x, y, CurrentTime);
  Flush();
}

void XSession::ButtonDown(int button) {
  XTestFakeButtonEvent(dpy, unsigned(button), True, CurrentTime);
  Flush();
}

void XSession::ButtonUp(int button) {
  XTestFakeButtonEvent(dpy, unsigned(button), False, CurrentTime);
  Flush();
}

void XSession::Click(int button, double holdSeconds) {
  ButtonDown(button);
  SleepSeconds(holdSeconds);
  ButtonUp(button);
}

Image XSession::Screenshot() {
  Window root = DefaultRootWindow(dpy);
  XWindowAttributes attributes;
  XGetWindowAttributes(dpy, root, &attributes);
  XImage* shot = XGetImage(dpy, root, 0, 0, unsigned(attributes.width), unsigned(attributes.height),
                           AllPlanes, ZPixmap);
  if (!shot) return Image{};
  Image image = BlankImage(shot->width, shot->height);
  // Channel values are taken by mask and shift, e.g. with red_mask 0xff0000 the pixel 0x336699
  // gives red 0x33.
  const int rs = ShiftOf(shot->red_mask), gs = ShiftOf(shot->green_mask), bs = ShiftOf(shot->blue_mask);
  // For 32-bit pixels in LSBFirst order, each row is read as whole words; any other layout goes
  // through XGetPixel.
  const bool direct = shot->bits_per_pixel == 32 && shot->byte_order == LSBFirst;
  for (int y = 0; y < shot->height; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(shot->data + size_t(y) * size_t(shot->bytes_per_line));
    for (int x = 0; x < shot->width; ++x) {
      const unsigned long p = direct ? row[x] : XGetPixel(shot, x, y);
      image.Set(x, y, Rgba8{uint8_t((p & shot->red_mask) >> rs), uint8_t((p & shot->green_mask) >> gs),
                            uint8_t((p & shot->blue_mask) >> bs), 255});
    }
  }
  XDestroyImage(shot);
  return image;
}

Window XSession::GameWindow() { return FindNamed(dpy, DefaultRootWindow(dpy), "Brinebash", 2); }

bool XSession::WaitForGameWindow(double seconds) {
  // Polls every 0.05 s until the window appears or the time runs out.
  const double end = NowSeconds() + seconds;
  while (NowSeconds() < end) {
    if (GameWindow()) return true;
    SleepSeconds(0.05);
  }
  return false;
}

bool XSession::CloseGameWindow() {
  Window window = GameWindow();
  if (!window) return false;
  // A WM_PROTOCOLS client message carrying WM_DELETE_WINDOW, as a window manager sends on close;
  // the game decides how to answer it.
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(dpy, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = long(XInternAtom(dpy, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  XSendEvent(dpy, window, False, NoEventMask, &event);
  Flush();
  return true;
}

bool XSession::MinimiseGameWindow() {
  Window window = GameWindow();
  if (!window) return false;
  XUnmapWindow(dpy, window);
  Flush();
  return true;
}

bool XSession::RestoreGameWindow() {
  Window window = GameWindow();
  if (!window) return false;
  XMapWindow(dpy, window);
  // A window manager gives the restored window the focus again.
  XSetInputFocus(dpy, window, RevertToPointerRoot, CurrentTime);
  Flush();
  return true;
}

void XSession::TakeFocus() {
  if (!focusThief) {
    XSetWindowAttributes attributes{};
    // Override-redirect keeps a window manager from managing this 1x1 window, so the focus goes to
    // it directly.
    attributes.override_redirect = True;
    focusThief = XCreateWindow(dpy, DefaultRootWindow(dpy), 0, 0, 1, 1, 0, CopyFromParent,
                               InputOutput, CopyFromParent, CWOverrideRedirect, &attributes);
    XMapWindow(dpy, focusThief);
  }
  XSetInputFocus(dpy, focusThief, RevertToPointerRoot, CurrentTime);
  Flush();
}

void XSession::GiveFocusBack() {
  Window window = GameWindow();
  // Once the game window has gone, the focus reverts to the pointer's root instead.
  XSetInputFocus(dpy, window ? window : PointerRoot, RevertToPointerRoot, CurrentTime);
  Flush();
}
