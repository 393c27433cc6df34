#include "shell/key_code.h"

#include "shell/keys.h"

// The browser's SDL numbers the keys that type nothing by their scan code
// plus 1024; letters, digits, Return and the like keep SDL 1.2's numbers.
int GameKeyCode(int sdlKeyCode) {
  constexpr int kScanCodeKey = 1024;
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
