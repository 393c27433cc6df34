#pragma once
// A real OpenGL window for drawing tests, opened once per test process on the
// X display that the test run provides (Xvfb with Mesa's software renderer).

#include <cstdint>
#include <vector>

// Opens the window the first time; fails the calling test when no display.
// Call it as ASSERT_NO_FATAL_FAILURE(EnsureGlWindow()).
void EnsureGlWindow();

struct Rgba {
  uint8_t r, g, b, a;
};

// Clears the frame to opaque black with the default view.
void ClearGlFrame();
// Reads one pixel of the frame being drawn, in view coordinates (y down).
Rgba ReadPixel(int x, int y);

// The whole 1024x768 frame being drawn, RGBA rows bottom first.
std::vector<uint8_t> ReadFrame();
