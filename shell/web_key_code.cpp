#include "shell/key_code.h"

#include "shell/keys.h"

// The browser's SDL numbers the keys that type nothing by their scan code
// plus 1024; letters, digits, Return and the like keep SDL 1.2's numbers.
// The main keyboard's - and = (+ with Shift) it passes on as the browser's
// own key codes, 189 and 187.
int GameKeyCode(int sdlKeyCode) {
  constexpr int kScanCodeKey = 1024;
  constexpr int kBrowserMinus = 189, kBrowserEquals = 187;
  if (sdlKeyCode == kBrowserMinus) return kKeyMinus;
  if (sdlKeyCode == kBrowserEquals) return kKeyEquals;
  constexpr int kScanF1 = 58, kScanF12 = 69;
  switch (sdlKeyCode - kScanCodeKey) {
    case 82: return kKeyUp;
    case 81: return kKeyDown;
    case 79: return kKeyRight;
    case 80: return kKeyLeft;
    case 87: return kKeyKeypadPlus;
    case 86: return kKeyKeypadMinus;
    case 74: return kKeyHome;
    default: break;
  }
  if (sdlKeyCode >= kScanCodeKey + kScanF1 && sdlKeyCode <= kScanCodeKey + kScanF12)
    return kKeyF1 + (sdlKeyCode - kScanCodeKey - kScanF1);
  return sdlKeyCode;
}

// The browser's SDL gives the USB scan code of the letter's key on a US
// keyboard (4 for A to 29 for Z); the game finds the walking keys by X11's
// numbers for those places.
uint8_t GameKeyPlace(uint8_t sdlScanCode) {
  constexpr uint8_t kUsbA = 4, kUsbZ = 29;
  constexpr uint8_t kX11Letters[] = {38, 56, 54, 40, 26, 41, 42, 43, 31, 44, 45, 46, 58,
                                     57, 32, 33, 24, 27, 39, 28, 30, 55, 25, 53, 29, 52};
  if (sdlScanCode >= kUsbA && sdlScanCode <= kUsbZ) return kX11Letters[sdlScanCode - kUsbA];
  return sdlScanCode;
}
