#pragma once
// Key records as a US keyboard under X11 sends them: the walking keys carry
// their real scan codes, since the game walks by a key's place.

#include <cstdint>

#include "shell/input.h"
#include "shell/keys.h"

inline uint8_t UsScancode(int sym) {
  switch (sym) {
    case kKeyW:
      return kPlaceUp;
    case kKeyA:
      return kPlaceLeft;
    case kKeyS:
      return kPlaceDown;
    case kKeyD:
      return kPlaceRight;
    default:
      return uint8_t(sym);
  }
}

inline KeyRecord UsKey(int sym) { return KeyRecord{UsScancode(sym), sym, 0, 0}; }
