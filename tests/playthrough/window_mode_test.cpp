// The window option and F11, in this process on a screen larger than the
// game's view (1280x1024), so that the window and the full-screen view sit at
// different places: a 1024x768 window, then full screen and back by real F11
// presses, with every texture still drawing and the pointer, moved by real X
// input, landing on the view pixel it points at.

#include <gtest/gtest.h>
// After gtest: X's headers define None and other short names as macros.
#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_syswm.h>
#include <X11/keysym.h>
#include <stdlib.h>

#include "playthrough/support/files.h"
#include "support/gl_driver.h"
#include "playthrough/support/process.h"
#include "playthrough/support/x_session.h"
#include "playthrough/support/xvfb.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "shell/input.h"
#include "render/video.h"
#include "render/window_mode.h"

namespace {

class WindowMode : public ::testing::Test {
 protected:
  void SetUp() override {
    out = std::string(PLAYTHROUGH_OUT_DIR) + "/WindowMode";
    ASSERT_TRUE(MakeFreshFolder(out));
    xServer = std::make_unique<PrivateXServer>(out + "/xvfb.log", "1280x1024x24");
    ASSERT_TRUE(xServer->Started());
    setenv("DISPLAY", xServer->Display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    KeepGlDriverLoaded();
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    x = std::make_unique<XSession>(xServer->Display());
    ASSERT_TRUE(x->Ok());
  }
  void TearDown() override {
    x.reset();
    SDL_Quit();
  }

  // Where the view's top-left pixel is on the X screen.
  void ViewOrigin(int* left, int* top) {
    SDL_SysWMinfo info;
    SDL_VERSION(&info.version);
    ASSERT_EQ(SDL_GetWMInfo(&info), 1);
    Display* dpy = info.info.x11.display;
    Window child;
    info.info.x11.lock_func();
    XTranslateCoordinates(dpy, info.info.x11.window, DefaultRootWindow(dpy), 0, 0, left, top, &child);
    info.info.x11.unlock_func();
  }

  // Runs the game's event intake (F11 included) for a moment.
  void TakeEvents(double seconds) {
    const double end = NowSeconds() + seconds;
    do {
      BeginInputFrame();
      SDL_Event event;
      while (PollGameEvent(&event)) HandleInputEvent(event);
      SleepSeconds(0.01);
    } while (NowSeconds() < end);
  }

  // Moves the real pointer over view pixels and expects the game to read
  // exactly those pixels.
  void ExpectExactAiming(const char* mode) {
    int left = 0, top = 0;
    ASSERT_NO_FATAL_FAILURE(ViewOrigin(&left, &top));
    const int points[][2] = {{300, 200}, {0, 0}, {1023, 767}, {512, 384}, {17, 751}};
    for (const auto& p : points) {
      x->MovePointer(left + p[0], top + p[1]);
      const double end = NowSeconds() + 5.0;
      while (NowSeconds() < end && (mouseX != p[0] || mouseY != p[1])) TakeEvents(0.02);
      EXPECT_EQ(mouseX, p[0]) << mode << ", view at " << left << "," << top;
      EXPECT_EQ(mouseY, p[1]) << mode << ", view at " << left << "," << top;
    }
  }

  // Draws the picture over the whole view and reads the centre and near two
  // corners (the outer half texel blends with GL's transparent border).
  void ExpectPictureDraws(Texture* picture, const char* mode) {
    ASSERT_EQ(glIsTexture(picture->glName), GL_TRUE) << mode << ": the texture is gone";
    ClearFrame();
    DrawStretched(picture, 0, 1024, 0, 768, 0, 0, 0);
    glFinish();
    for (const auto& p : {std::pair{512, 384}, std::pair{1010, 12}, std::pair{12, 755}}) {
      uint8_t rgba[4] = {};
      glReadBuffer(GL_BACK);
      glReadPixels(p.first, 767 - p.second, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
      EXPECT_EQ(rgba[0], 250) << mode << " at " << p.first << "," << p.second;
      EXPECT_EQ(rgba[1], 120) << mode;
      EXPECT_EQ(rgba[2], 30) << mode;
    }
    SwapFrame();
  }

  void ExpectMode(bool fullScreen, const char* mode) {
    const SDL_Surface* surface = SDL_GetVideoSurface();
    ASSERT_NE(surface, nullptr);
    EXPECT_EQ(surface->w, 1024) << mode;
    EXPECT_EQ(surface->h, 768) << mode;
    EXPECT_EQ((surface->flags & SDL_FULLSCREEN) != 0, fullScreen) << mode;
    EXPECT_EQ(FullScreen(), fullScreen) << mode;
    EXPECT_NE(surface->flags & SDL_OPENGL, 0u) << mode;
  }

  // Presses F11 for real and waits for the mode to change.
  void PressF11(bool expectFullScreen) {
    x->Tap(XK_F11);
    const double end = NowSeconds() + 10.0;
    while (NowSeconds() < end && FullScreen() != expectFullScreen) TakeEvents(0.05);
    TakeEvents(0.3);  // the window settles at its new place
  }

  std::string out;
  std::unique_ptr<PrivateXServer> xServer;
  std::unique_ptr<XSession> x;
};

TEST_F(WindowMode, WindowThenFullScreenAndBackKeepsPicturesAndAiming) {
  OpenVideoMode(false);
  SetupGlState();
  ASSERT_TRUE(x->WaitForGameWindow(60));
  TakeEvents(0.3);
  ExpectMode(false, "window");

  Texture* orange = new Texture();
  std::vector<uint8_t> pixels;
  for (int i = 0; i < 256 * 256; ++i) pixels.insert(pixels.end(), {250, 120, 30, 255});
  UploadPixels(orange, 256, 256, pixels.data(), kPixelsRGBA);
  ExpectPictureDraws(orange, "window");
  ExpectExactAiming("window");

  PressF11(true);
  ExpectMode(true, "full screen");
  ExpectPictureDraws(orange, "full screen");
  ExpectExactAiming("full screen");

  PressF11(false);
  ExpectMode(false, "window again");
  ExpectPictureDraws(orange, "window again");
  ExpectExactAiming("window again");
  DestroyTexture(orange);
}

}  // namespace
