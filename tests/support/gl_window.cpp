#include "support/gl_window.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "render/backend.h"
#include "render/sprite.h"
#include "render/video.h"

namespace {
// Windows on one X display overlap, and pixels of a covered window may not be
// drawn at all; so only one test process at a time holds a window on a
// display. The lock lasts until the process ends. It is taken on the X
// server's own lock file, which goes when the server does, so that no file
// of ours is left behind; a display without one (not local) gets ours.
void LockDisplay(const char* display) {
  std::string number = display;
  if (!number.empty() && number[0] == ':') number = number.substr(1, number.find('.') - 1);
  std::string serverLock = "/tmp/.X" + number + "-lock";
  int fd = open(serverLock.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    std::string path = std::string("/tmp/brinebash-gl-test") + display + ".lock";
    fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
  }
  if (fd >= 0) flock(fd, LOCK_EX);
}
}  // namespace

void EnsureGlWindow() {
  static bool open = false;
  if (open) {
    // Tests of the null backend may have switched drawing away since.
    SetRenderBackend(RenderBackend::OpenGL);
    return;
  }
  const char* display = std::getenv("DISPLAY");
  ASSERT_NE(display, nullptr) << "drawing tests need an X display (./run-tests starts Xvfb)";
  LockDisplay(display);
  // Opening the display can fail for a moment while another test process
  // is still closing its connection; try a few times.
  int result = -1;
  for (int attempt = 0; attempt < 50 && result != 0; ++attempt) {
    result = SDL_Init(SDL_INIT_VIDEO);
    if (result != 0) usleep(100000);
  }
  ASSERT_EQ(result, 0) << SDL_GetError();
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

std::vector<uint8_t> ReadFrame() {
  glFinish();
  std::vector<uint8_t> pixels(size_t(1024) * 768 * 4);
  glReadBuffer(GL_BACK);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
  return pixels;
}
