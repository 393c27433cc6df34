/*
 * Reads milliseconds since static initialisation from the steady clock, truncated to 32 bits so it
 * wraps after about 49.7 days, unless an installed function answers instead.
 */
#include "shell/clock.h"

#include <chrono>

namespace {
const auto programStart = std::chrono::steady_clock::now();
uint32_t (*clockOverride)() = nullptr;
}  // namespace

uint32_t ClockMs() {
  if (clockOverride) return clockOverride();
  auto elapsed = std::chrono::steady_clock::now() - programStart;
  return uint32_t(std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count());
}

void SetClockSource(uint32_t (*source)()) { clockOverride = source; }
