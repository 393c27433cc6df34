// The death circle drawn for real: the closed circle must cover the whole
// view, also while the screen shake shifts the projection.
#include <GL/gl.h>
#include <gtest/gtest.h>

#include "match/death_circle.h"

#include <cstdlib>

#include "scene/death_circle_drawing.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "support/gl_window.h"

namespace {

class DeathCircleGlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureGlWindow();
    if (HasFatalFailure()) return;
    pictures_.picture = LoadTexture("Resource/deathcircle.png");
    pictures_.black = LoadTexture("Resource/black.png");
    circle_ = DeathCircle();
    shade_ = CircleShade();
  }
  void TearDown() override {
    DestroyTexture(pictures_.picture);
    DestroyTexture(pictures_.black);
    pictures_ = CirclePictures();
    circle_ = DeathCircle();
    shade_ = CircleShade();
    SetViewProjection(0.0f, 0.0f);
  }
  static void ClearWhite() {
    ClearGlFrame();
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }

  DeathCircle circle_;
  CirclePictures pictures_;
  CircleShade shade_;
};

TEST_F(DeathCircleGlTest, ClosedCircleCoversTheShakenViewEvenly) {
  // The largest shake offsets, one per corner direction.
  const float offsets[4][2] = {{49, 0}, {-49, 0}, {0, 49}, {-34.6f, -34.6f}};
  for (const auto& o : offsets) {
    ClearWhite();
    circle_.Close(300.0f, 200.0f);
    circle_.scale = 0.0f;
    shade_.darkness = 0.63f;
    SetViewProjection(o[0], o[1]);
    DrawDeathCircle(pictures_, shade_, circle_);
    // White under 63% black everywhere: 255 * 0.37.
    for (int y = 0; y <= 768; y += 64) {
      for (int x = 0; x <= 1024; x += 64) {
        int px = x < 1024 ? x : 1023, py = y < 768 ? y : 767;
        Rgba p = ReadPixel(px, py);
        ASSERT_NEAR(p.r, 94, 3) << px << "," << py << " shift " << o[0] << "," << o[1];
        ASSERT_NEAR(p.g, 94, 3);
        ASSERT_NEAR(p.b, 94, 3);
      }
    }
    // The row and column through the closed point have no seam either.
    for (int x = 0; x < 1024; x += 7) ASSERT_NEAR(ReadPixel(x, 200).r, 94, 3) << x;
    for (int y = 0; y < 768; y += 7) ASSERT_NEAR(ReadPixel(300, y).r, 94, 3) << y;
  }
}

TEST_F(DeathCircleGlTest, FadeFloorMakesTheClosedViewBlack) {
  ClearWhite();
  circle_.Close(512.0f, 150.0f);
  circle_.scale = 0.0f;
  shade_.minAlpha = 1.0f;
  DrawDeathCircle(pictures_, shade_, circle_);
  for (int y = 0; y < 768; y += 96)
    for (int x = 0; x < 1024; x += 128) ASSERT_LE(ReadPixel(x, y).r, 1) << x << "," << y;
}

}  // namespace
