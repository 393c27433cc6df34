// In a game the sea is drawn only beside the deck and the hull's side; the
// frame must come out exactly as if the whole sea had been drawn under them,
// whatever the roll and the shake.

#include <gtest/gtest.h>

#include "render/sprite.h"
#include "match/random.h"
#include "support/gl_window.h"
#include "match/sea.h"
#include "scene/sea_drawing.h"
#include "match/ship.h"
#include "scene/ship_drawing.h"

namespace {

TEST(SeaBesideDeckGlTest, FrameIsTheSameAsWithTheWholeSea) {
  ASSERT_NO_FATAL_FAILURE(EnsureGlWindow());
  // Real pictures for this window; like the game's, they live until the
  // process ends.
  struct Pictures {
    SeaPictures sea;
    ShipPictures ship;
  };
  static const Pictures pictures = [] {
    Pictures loaded;
    LoadSeaPictures(loaded.sea);
    LoadShipPictures(loaded.ship);
    return loaded;
  }();
  Random random;
  random.Seed(3);
  Sea sea;
  ScatterWaterBesideShip(sea, random);
  AddSplash(sea, 140, 400);
  Ship ship;

  struct Case {
    float roll, cameraX, cameraY;
  } cases[] = {{0, 0, 0}, {18.4f, 0, 0}, {-18.4f, 0, 0}, {12, -49, 20}, {-7, 49, -35}};
  for (const Case& c : cases) {
    ship.roll = c.roll;
    ClearGlFrame();
    SetViewProjection(c.cameraX, c.cameraY);
    DrawSea(pictures.sea, sea);
    DrawShip(pictures.ship, ship);
    std::vector<uint8_t> whole = ReadFrame();

    ClearGlFrame();
    SetViewProjection(c.cameraX, c.cameraY);
    DrawSeaAround(pictures.sea, sea, HiddenColumns(pictures.ship, ship));
    DrawShip(pictures.ship, ship);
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
}

}  // namespace
