// In a game the sea is drawn only beside the deck and the hull's side; the
// frame must come out exactly as if the whole sea had been drawn under them,
// whatever the roll and the shake.

#include <gtest/gtest.h>

#include "render/sprite.h"
#include "shell/random.h"
#include "support/gl_window.h"
#include "world/sea.h"
#include "world/ship.h"

namespace {

TEST(SeaBesideDeckGlTest, FrameIsTheSameAsWithTheWholeSea) {
  ASSERT_NO_FATAL_FAILURE(EnsureGlWindow());
  LoadSea();
  SeedRandom(3);
  ScatterWaterBesideShip();
  AddSplash(140, 400);
  // Like the game's, this ship lives until the process ends.
  static Ship* keptShip = new Ship(nullptr);
  Ship& ship = *keptShip;

  struct Case {
    float roll, cameraX, cameraY;
  } cases[] = {{0, 0, 0}, {18.4f, 0, 0}, {-18.4f, 0, 0}, {12, -49, 20}, {-7, 49, -35}};
  for (const Case& c : cases) {
    ship.roll = c.roll;
    ClearGlFrame();
    SetViewProjection(c.cameraX, c.cameraY);
    DrawSea();
    ship.Draw();
    std::vector<uint8_t> whole = ReadFrame();

    ClearGlFrame();
    SetViewProjection(c.cameraX, c.cameraY);
    DrawSeaAround(ship.HiddenColumns());
    ship.Draw();
    std::vector<uint8_t> beside = ReadFrame();

    size_t differing = 0;
    for (size_t i = 0; i < whole.size(); ++i) differing += whole[i] != beside[i];
    EXPECT_EQ(differing, 0u) << "roll " << c.roll << ", camera " << c.cameraX << "," << c.cameraY;

    // And the sea beside the deck was really drawn: not the clear colour.
    ClearGlFrame();
    std::vector<uint8_t> cleared = ReadFrame();
    size_t row = 400, column = 100;
    size_t at = (row * 1024 + column) * 4;
    EXPECT_NE(beside[at] + beside[at + 1] + beside[at + 2], cleared[at] + cleared[at + 1] + cleared[at + 2]);
  }
  ResetSea();
}

}  // namespace
