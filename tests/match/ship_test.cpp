/*
 * Tests a ship's roll and its wake animation, the deck walls, and how the ship, the hidden sea
 * columns and the score are drawn. Drawing is checked through the backend's draw recording: each
 * drawn picture's texture and four corners are compared with expected numbers. The fixture shares
 * one Ship between tests and resets its roll, roll speed and wake in SetUp, so each test starts
 * upright, with roll speed 19, on wake picture 0 with a timer of 0.35.
 */
#include "match/ship.h"

#include "scene/deck_drawing.h"
#include "scene/ship_drawing.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "game/engine_screen.h"
#include "render/backend.h"
#include "render/digits.h"
#include "render/texture.h"
#include "support/game_fixture.h"

namespace {

class ShipTest : public ::testing::Test {
 protected:
  // The ship lives as long as the program; one per test process.
  static Ship& TheShip() {
    // Created once and never freed. State left by one test stays for the next, which is why SetUp
    // resets the fields the tests read.
    static Ship* ship = new Ship();
    return *ship;
  }
  void SetUp() override {
    ship_.roll = 0.0f;
    ship_.rollSpeed = 19.0f;
    ship_.wakeFrame = 0;
    ship_.wakeTimer = 0.35;
    // Recording runs for the whole test, and TearDown stops and clears it so no records reach the
    // next test.
    StartDrawRecording();
  }
  void TearDown() override {
    StopDrawRecording();
    ClearRecordedDraws();
  }
  // Clears the records before drawing, so the returned copy holds only this one drawing of the
  // ship.
  std::vector<DrawRecord> DrawAtRoll(float roll) {
    ship_.roll = roll;
    ClearRecordedDraws();
    DrawShip(GameDeck().ship, ship_);
    return RecordedDraws();
  }
  // xy lists the four corners as x, y pairs in the order the record keeps them.
  static void ExpectCorners(const DrawRecord& d, std::vector<float> xy, const char* what) {
    for (int i = 0; i < 4; ++i) {
      EXPECT_NEAR(d.x[i], xy[2 * i], 1e-3f) << what << " corner " << i;
      EXPECT_NEAR(d.y[i], xy[2 * i + 1], 1e-3f) << what << " corner " << i;
    }
  }

  Ship& ship_ = TheShip();
};

// Upright, the draws are the shadow at the right edge, the right wake from 873, the left wake as a
// quad mirrored leftward from 150, and then the deck over 0..1024 by -128..896.
TEST_F(ShipTest, UprightDeckCoversTheViewAndShowsNoHull) {
  EXPECT_FLOAT_EQ(ship_.DeckLeftEdge(), 150.0f);
  EXPECT_FLOAT_EQ(ship_.DeckRightEdge(), 873.0f);
  auto d = DrawAtRoll(0.0f);
  ASSERT_EQ(d.size(), 4u);  // shadow, two wakes, deck
  float shadowW = float(GameDeck().ship.seaShadow->width);
  float wakeW = float(GameDeck().ship.wakeFrames[0]->width);
  EXPECT_EQ(d[0].texture, GameDeck().ship.seaShadow);
  ExpectCorners(d[0], {1024 - shadowW, 0, 1024, 0, 1024, float(GameDeck().ship.seaShadow->height),
                       1024 - shadowW, float(GameDeck().ship.seaShadow->height)},
                "shadow");
  EXPECT_EQ(d[1].texture, GameDeck().ship.wakeFrames[0]);
  EXPECT_FLOAT_EQ(d[1].x[0], 873.0f);
  EXPECT_FLOAT_EQ(d[1].y[0], -128.0f);
  EXPECT_EQ(d[2].kind, DrawKind::Quad);
  ExpectCorners(d[2], {150, -128, 150 - wakeW, -128, 150 - wakeW, 1024, 150, 1024}, "left wake");
  EXPECT_EQ(d[3].texture, GameDeck().ship.deck);
  ExpectCorners(d[3], {0, -128, 1024, -128, 1024, 896, 0, 896}, "deck");
}

// At roll 10 the deck edges move in to 151.81 and 871.195, and both wakes shift left by 26 * 74 /
// 256 ≈ 7.52. The deck's x range shrinks by 2.56 at each side, and the deck is sheared by 10 / 3
// in y. The 26 wide left hull side follows it as a fifth draw.
TEST_F(ShipTest, RolledDeckIsSqueezedShearedAndShowsOneHullSide) {
  auto d = DrawAtRoll(10.0f);
  EXPECT_NEAR(ship_.DeckLeftEdge(), 151.81f, 1e-3f);
  EXPECT_NEAR(ship_.DeckRightEdge(), 871.195f, 1e-3f);
  ASSERT_EQ(d.size(), 5u);
  const float k = 26.0f * 74.0f / 256.0f;  // the wake's shift
  EXPECT_NEAR(d[1].x[0], 871.195f - k, 1e-3f);
  EXPECT_NEAR(d[2].x[0], 151.81f - k, 1e-3f);
  const float q = 10.0f / 3.0f;
  ExpectCorners(d[3], {2.56f, q - 128, 1021.44f, -128 - q, 1021.44f, 896 - q, 2.56f, 896 + q},
                "deck");
  EXPECT_EQ(d[4].texture, GameDeck().ship.hullLeft);
  ExpectCorners(d[4], {125.81f, -128, 151.81f, -128, 151.81f, 1024, 125.81f, 1024}, "hull");

  // The shadow is drawn either side of the right hull's middle.
  d = DrawAtRoll(-10.0f);
  // At roll -10 the shadow is split into two draws, and the right hull side is the sixth draw.
  ASSERT_EQ(d.size(), 6u);
  EXPECT_EQ(d[0].texture, GameDeck().ship.seaShadow);
  EXPECT_EQ(d[1].texture, GameDeck().ship.seaShadow);
  EXPECT_EQ(d[5].texture, GameDeck().ship.hullRight);
  ExpectCorners(d[5], {871.195f, -128, 897.195f, -128, 897.195f, 1024, 871.195f, 1024}, "hull");
}

// The sea, the shadow and the wakes are left out only where the deck's
// opaque planks or the hull's opaque middle will lie over them.
TEST_F(ShipTest, HiddenColumnsLieInsideTheDeckAndTheHullSide) {
  // Sets the roll and copies only the first count bands. The asked range runs 64 beyond the 1024
  // wide view on each side.
  auto shown = [&](float roll) {
    ship_.roll = roll;
    CoveredColumns::Shown s = HiddenColumns(GameDeck().ship, ship_).ShownBetween(-64.0f, 1088.0f);
    std::vector<ColumnBand> bands(s.bands.begin(), s.bands.begin() + long(s.count));
    return bands;
  };
  // Upright: only the deck, a few pixels in from its edges.
  auto upright = shown(0.0f);
  ASSERT_EQ(upright.size(), 2u);
  EXPECT_FLOAT_EQ(upright[0].right, 150.0f + kDeckOpaqueInset);
  EXPECT_FLOAT_EQ(upright[1].left, 873.0f - kDeckOpaqueInset);

  // Rolled, the hull side shows 26 pixels wide beside the deck; its middle
  // hides what lies beneath, less a texel and a pixel at each edge.
  const float texel = 26.0f / float(GameDeck().ship.hullLeft->width);
  auto left = shown(10.0f);
  ASSERT_EQ(left.size(), 3u);
  // The hull middle hides 125.81 + texel + 1 to 151.81 - texel - 1, which splits the open strip
  // left of the deck in two.
  EXPECT_FLOAT_EQ(left[0].right, 125.81f + texel + 1.0f);
  EXPECT_FLOAT_EQ(left[1].left, 151.81f - texel - 1.0f);
  auto right = shown(-10.0f);
  ASSERT_EQ(right.size(), 3u);
  EXPECT_FLOAT_EQ(right[1].right, 871.195f + texel + 1.0f);
  EXPECT_FLOAT_EQ(right[2].left, 897.195f - texel - 1.0f);

  // A hull side too narrow to have a middle hides nothing.
  EXPECT_EQ(shown(0.5f).size(), 2u);
}

TEST_F(ShipTest, RollSwingsOutToNineteenThenBetweenAbout18_37) {
  std::vector<float> peaks;
  std::vector<double> upCrossings;
  float before = ship_.roll;
  float beforeThat = before;
  const double step = 1.0 / 60.0;
  for (int i = 1; i <= 60 * 30; ++i) {
    ship_.Update(step);
    float now = ship_.roll;
    // A peak is a roll that rose into it and does not rise after it, or fell into it and does not
    // fall after it.
    if ((before > beforeThat && before >= now) || (before < beforeThat && before <= now))
      peaks.push_back(before);
    // The period is measured between the second and third upward zero crossings, so the first
    // swing from speed 19 is skipped.
    if (before < 0.0f && now >= 0.0f) upCrossings.push_back(i * step);
    beforeThat = before;
    before = now;
  }
  ASSERT_GE(peaks.size(), 6u);
  EXPECT_NEAR(peaks[0], 19.0f, 0.05f);
  for (size_t i = 1; i < peaks.size(); ++i)
    EXPECT_NEAR(std::fabs(peaks[i]), 18.37f, 0.05f) << i;
  EXPECT_LT(peaks[1], 0.0f);
  ASSERT_GE(upCrossings.size(), 3u);
  EXPECT_NEAR(upCrossings[2] - upCrossings[1], 6.28, 0.05);
}

// The cases show the order. Speed first gains -roll * dt, then, beyond 19 in size against the
// roll, loses dt times its distance from +19. For roll -5 and speed 49: 49 + 0.05 = 49.05, then
// 49.05 - 30.05 * 0.01 = 48.75.
TEST_F(ShipTest, SpeedRunningAgainstTheRollIsTrimmedTowardNineteen) {
  struct Case {
    float roll, speed, dt, expectSpeed;
  };
  const Case cases[] = {
      // A kick to 49 while rolled to the negative side.
      {-5.0f, 49.0f, 0.01f, 49.05f - 30.05f * 0.01f},
      // Below -19 while rolled positive: pulled toward +19, harder.
      {5.0f, -30.0f, 0.01f, -30.05f + 49.05f * 0.01f},
      // Same side: no trim.
      {5.0f, 49.0f, 0.01f, 48.95f},
      // Upright counts as its own side: trimmed either way.
      {0.0f, 30.0f, 0.01f, 30.0f - 11.0f * 0.01f},
      // Within 19: no trim.
      {-5.0f, 18.0f, 0.01f, 18.05f},
  };
  for (const Case& c : cases) {
    ship_.roll = c.roll;
    ship_.rollSpeed = c.speed;
    ship_.Update(c.dt);
    EXPECT_NEAR(ship_.rollSpeed, c.expectSpeed, 1e-4f) << c.roll << " " << c.speed;
    // The roll advances with the speed after this update, not the one before it.
    EXPECT_NEAR(ship_.roll, c.roll + c.dt * c.expectSpeed, 1e-4f);
  }
}

TEST_F(ShipTest, LongStallKeepsTheRollWithinItsSwing) {
  ship_.roll = 18.0f;
  ship_.rollSpeed = 0.0f;
  // One step of 0.05: speed 0 - 18 * 0.05 = -0.9, and roll 18 - 0.05 * 0.9 = 17.955.
  ship_.Update(0.05);  // still one plain step
  EXPECT_FLOAT_EQ(ship_.rollSpeed, -0.9f);
  EXPECT_FLOAT_EQ(ship_.roll, 18.0f - 0.045f);

  ship_.roll = 18.0f;
  ship_.rollSpeed = 0.0f;
  for (int i = 0; i < 100; ++i) ship_.Update(0.05);
  const float steppedRoll = ship_.roll, steppedSpeed = ship_.rollSpeed;
  ship_.roll = 18.0f;
  ship_.rollSpeed = 0.0f;
  // One 5 s update must give exactly what 100 steps of 0.05 give, so a stall cannot swing the roll
  // out to 19.
  ship_.Update(5.0);
  EXPECT_FLOAT_EQ(ship_.roll, steppedRoll);
  EXPECT_FLOAT_EQ(ship_.rollSpeed, steppedSpeed);
  EXPECT_LT(std::fabs(ship_.roll), 19.0f);
  EXPECT_GT(ship_.DeckSqueeze(), 0.99f);
  EXPECT_LT(ship_.DeckLeftEdge(), ship_.DeckRightEdge());
}

// The two 0.2 s updates pass 0.35 once, and the timer restarts at 0.35, not at the 0.05 left over.
// The 10 s update advances one picture, which wraps back to 0.
TEST_F(ShipTest, WakeChangesEveryThirtyFiveHundredthsAtMostOncePerUpdate) {
  ship_.Update(0.2);
  EXPECT_EQ(ship_.wakeFrame, 0);
  ship_.Update(0.2);
  EXPECT_EQ(ship_.wakeFrame, 1);
  EXPECT_DOUBLE_EQ(ship_.wakeTimer, 0.35);
  ship_.Update(10.0);
  EXPECT_EQ(ship_.wakeFrame, 0);
  EXPECT_DOUBLE_EQ(ship_.wakeTimer, 0.35);
  ship_.Update(0.0);
  EXPECT_EQ(ship_.wakeFrame, 0);

  auto d = DrawAtRoll(0.0f);
  EXPECT_EQ(d[1].texture, GameDeck().ship.wakeFrames[0]);
  ship_.Update(0.35);
  d = DrawAtRoll(0.0f);
  EXPECT_EQ(d[1].texture, GameDeck().ship.wakeFrames[1]);
  EXPECT_EQ(d[2].texture, GameDeck().ship.wakeFrames[1]);
}

// The 16 walls form four boxes of four sides. Sides 1 and 3 of the first box are open; from box
// two on, each side ends where the next side of its box starts, and side 3 wraps back to side 0.
TEST_F(ShipTest, WallsCloseTheThreeObstaclesAndLeaveTheSidesOpen) {
  for (int i = 0; i < 16; ++i) {
    const DeckWall& w = ship_.walls[i];
    EXPECT_EQ(w.active, i != 1 && i != 3) << i;
    if (w.vertical)
      EXPECT_EQ(w.x1, w.x2) << i;
    else
      EXPECT_EQ(w.y1, w.y2) << i;
    // Each side starts where the previous one of its box ended.
    const DeckWall& next = ship_.walls[(i % 4 == 3) ? i - 3 : i + 1];
    if (i >= 4) {
      EXPECT_EQ(w.x2, next.x1) << i;
      EXPECT_EQ(w.y2, next.y1) << i;
    }
  }
  EXPECT_EQ(ship_.walls[0].y1, 114.0f);
  EXPECT_EQ(ship_.walls[2].y1, 665.0f);
  EXPECT_EQ(ship_.walls[1].x1, 159.0f);
  EXPECT_EQ(ship_.walls[3].x1, 864.0f);
}

// Draws the deck of a headless game, then draws the expected digits separately at (512, 128). The
// digit draws must follow the deck's own draw one for one.
TEST(ShipScoreTest, PaintsTheGameScoreCentredOnTheDeck) {
  EngineScreen& screen = StartHeadlessGame();
  Ship& ship = screen.match.ship;
  ship.roll = 0.0f;
  for (int32_t score : {7, 12}) {
    screen.match.score = score;
    StartDrawRecording();
    DrawDeck(screen.deck, screen.circleShade, screen.match);
    std::vector<DrawRecord> drawn = RecordedDraws();
    ClearRecordedDraws();
    DrawNumberCentred(GameDeck().ship.scoreDigits, score, 512.0f, 128.0f);
    std::vector<DrawRecord> expected = RecordedDraws();
    StopDrawRecording();
    ClearRecordedDraws();

    const size_t digits = score < 10 ? 1 : 2;
    ASSERT_EQ(expected.size(), digits);
    // The score lies on the deck, before anything else stands on it.
    size_t deck = 0;
    while (deck < drawn.size() && drawn[deck].texture != GameDeck().ship.deck) ++deck;
    ASSERT_LT(deck + digits, drawn.size());
    for (size_t i = 0; i < digits; ++i) {
      const DrawRecord& d = drawn[deck + 1 + i];
      EXPECT_EQ(d.texture, expected[i].texture);
      for (int c = 0; c < 4; ++c) {
        EXPECT_FLOAT_EQ(d.x[c], expected[i].x[c]);
        EXPECT_FLOAT_EQ(d.y[c], expected[i].y[c]);
      }
    }
  }
  // Every round stops and clears the recording, so nothing is left recorded afterward.
  EXPECT_EQ(RecordedDraws().size(), 0u);
  ResetGameModules();
}

}  // namespace
