#pragma once
// The wall clock in milliseconds since program start. Tests install their own.

#include <cstdint>

uint32_t ClockMs();
void SetClockSource(uint32_t (*source)());  // nullptr restores the real clock
