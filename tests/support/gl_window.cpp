#include "support/gl_window.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "render/sprite.h"
#include "shell/video.h"

void EnsureGlWindow() {
  static bool open = false;
  if (open) return;
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "drawing tests need an X display (./run-tests starts Xvfb)";
  ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  OpenVideoMode(false);
  SetupGlState();
  open = true;
}

void ClearGlFrame() {
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  SetViewProjection(0.0f, 0.0f);
  SetDrawColor(1, 1, 1, 1);
}

Rgba ReadPixel(int x, int y) {
  glFinish();
  uint8_t p[4] = {};
  glReadBuffer(GL_BACK);
  glReadPixels(x, 767 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p);
  return Rgba{p[0], p[1], p[2], p[3]};
}
