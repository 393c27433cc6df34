// The game's own sine, cosine and arctangent against long-double references,
// within the error their header states, and the C standard's special cases
// of signed zeros, infinities and NaN.

#include "exact_math/trig.h"

#include <gtest/gtest.h>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

constexpr double kMostUlps = 0.501;
constexpr float kInfinity = std::numeric_limits<float>::infinity();
constexpr long double kPiL = 3.141592653589793238462643383279502884L;

// How far got lies from exact, in units of the float spacing at exact.
double UlpsFrom(float got, long double exact) {
  int exponent = 0;
  std::frexp(exact, &exponent);  // |exact| in [2^(exponent-1), 2^exponent)
  long double ulp = std::ldexp(1.0L, std::max(exponent - 24, -149));
  return double(std::fabs((long double)got - exact) / ulp);
}

void ExpectSinCosWithinError(float x) {
  EXPECT_LE(UlpsFrom(ExactSin(x), sinl(x)), kMostUlps)
      << "sin(" << std::hexfloat << x << ") = " << ExactSin(x);
  EXPECT_LE(UlpsFrom(ExactCos(x), cosl(x)), kMostUlps)
      << "cos(" << std::hexfloat << x << ") = " << ExactCos(x);
}

bool Negative(float v) { return std::signbit(v); }

// The floats nearest each multiple of pi/2 up to 8 turns, and their
// neighbours: where the quadrant changes and where the result nears zero, so
// a reduction that loses bits there shows as a large relative error.
TEST(ExactTrigTest, SinAndCosAroundEveryQuarterTurn) {
  for (int k = -32; k <= 32; ++k) {
    float x = float(k * kPiL / 2);
    for (float near : {std::nextafter(x, -kInfinity), x, std::nextafter(x, kInfinity)})
      ExpectSinCosWithinError(near);
  }
}

TEST(ExactTrigTest, SinAndCosAtKnownPoints) {
  const float cases[] = {
      FLT_TRUE_MIN, FLT_MIN, 1e-20f, 1e-8f, 0x1p-12f, 0.1f, 0.5f,
      // either side of pi/4, where the reduction starts
      std::nextafter(float(kPiL / 4), 0.0f), float(kPiL / 4),
      std::nextafter(float(kPiL / 4), 2.0f), 1.0f, 2.0f, 3.0f, 6.2831853f,
      // a figure's facing turned by a half and a quarter turn: as far as the game goes
      3.14159265f + 3.14159265f + 1.570796325f, 100.0f, 12345.678f,
      // far beyond any angle of the game, up to the largest float; the first
      // four lie nearest a multiple of pi/2 among the floats in their ranges
      // (cos 1.2e-8 below 2^32, cos 2.0e-9 and sin 4.0e-9 below 2^44, and cos
      // 1.6e-9, the nearest of all floats from 2^20 up), which a reduction
      // with a few dozen bits of pi gets wholly wrong
      0x1.4665d2p+25f, 0x1.47d0fep+34f, 0x1.47d0fep+35f, 0x1.f37c8ap+95f, 0x1p24f, 1e10f,
      1e20f, 0x1p100f, FLT_MAX};
  for (float x : cases) {
    ExpectSinCosWithinError(x);
    ExpectSinCosWithinError(-x);
  }
}

// A dense sweep through the angles the game uses, and a coarse one through
// every binade of the floats.
TEST(ExactTrigTest, SinAndCosAcrossTheirRange) {
  for (int i = -200000; i <= 200000; ++i) ExpectSinCosWithinError(float(i) * 4e-5f * float(kPiL));
  for (uint32_t bits = 0; bits < 0x7f800000u; bits += 0x1000u * 97u) {
    ExpectSinCosWithinError(std::bit_cast<float>(bits));
    ExpectSinCosWithinError(-std::bit_cast<float>(bits));
  }
}

TEST(ExactTrigTest, SinAndCosOfZeroInfinityAndNan) {
  EXPECT_EQ(ExactSin(0.0f), 0.0f);
  EXPECT_FALSE(Negative(ExactSin(0.0f)));
  EXPECT_TRUE(Negative(ExactSin(-0.0f)));
  EXPECT_EQ(ExactCos(0.0f), 1.0f);
  EXPECT_EQ(ExactCos(-0.0f), 1.0f);
  for (float x : {kInfinity, -kInfinity, std::numeric_limits<float>::quiet_NaN()}) {
    EXPECT_TRUE(std::isnan(ExactSin(x))) << x;
    EXPECT_TRUE(std::isnan(ExactCos(x))) << x;
  }
}

// Zeros and infinities give the C standard's exact answers, signs included.
TEST(ExactTrigTest, Atan2SpecialCases) {
  const float pi = float(kPiL), half = float(kPiL / 2), quarter = float(kPiL / 4);
  const float inf = kInfinity;
  struct Case {
    float y, x, expected;
  } cases[] = {
      {0.0f, 0.0f, 0.0f},     {-0.0f, 0.0f, -0.0f},    {0.0f, -0.0f, pi},
      {-0.0f, -0.0f, -pi},    {0.0f, 5.0f, 0.0f},      {-0.0f, 5.0f, -0.0f},
      {0.0f, -5.0f, pi},      {-0.0f, -5.0f, -pi},     {5.0f, 0.0f, half},
      {5.0f, -0.0f, half},    {-5.0f, 0.0f, -half},    {-5.0f, -0.0f, -half},
      {1.0f, inf, 0.0f},      {-1.0f, inf, -0.0f},     {1.0f, -inf, pi},
      {-1.0f, -inf, -pi},     {inf, 1.0f, half},       {-inf, -1.0f, -half},
      {inf, inf, quarter},    {-inf, inf, -quarter},   {inf, -inf, 3 * quarter},
      {-inf, -inf, -3 * quarter},
  };
  for (const Case& c : cases) {
    float got = ExactAtan2(c.y, c.x);
    EXPECT_EQ(got, c.expected) << "atan2(" << c.y << ", " << c.x << ")";
    EXPECT_EQ(Negative(got), Negative(c.expected)) << "atan2(" << c.y << ", " << c.x << ")";
  }
  const float nan = std::numeric_limits<float>::quiet_NaN();
  EXPECT_TRUE(std::isnan(ExactAtan2(nan, 1.0f)));
  EXPECT_TRUE(std::isnan(ExactAtan2(1.0f, nan)));
}

TEST(ExactTrigTest, Atan2WithinErrorInEveryQuadrant) {
  struct Point {
    float y, x;
  } points[] = {
      {1.0f, 1.0f}, {0.41421357f, 1.0f}, {0.41421354f, 1.0f},  // either side of tan(pi/8)
      {1.0f, 0.41421357f}, {3.0f, 4.0f}, {1e-30f, 1.0f}, {FLT_TRUE_MIN, FLT_MAX},
      {FLT_TRUE_MIN, 1.0f}, {1.0f, 1e-30f}, {FLT_MAX, FLT_MAX}, {FLT_MAX, 1.0f},
      {123.456f, -0.001f}, {-300.0f, -412.5f}, {0.5f, 1024.0f},
  };
  auto expect_within = [](float y, float x) {
    EXPECT_LE(UlpsFrom(ExactAtan2(y, x), atan2l(y, x)), kMostUlps)
        << "atan2(" << std::hexfloat << y << ", " << x << ") = " << ExactAtan2(y, x);
  };
  for (const Point& p : points) {
    for (float sy : {1.0f, -1.0f})
      for (float sx : {1.0f, -1.0f}) {
        expect_within(sy * p.y, sx * p.x);
        expect_within(sy * p.x, sx * p.y);
      }
  }
  // Points around a circle on the deck, and offsets of every size.
  for (int i = 0; i < 20000; ++i) {
    long double a = i * 2 * kPiL / 20000;
    expect_within(float(300 * sinl(a)), float(300 * cosl(a)));
  }
  uint32_t s = 12345;
  for (int i = 0; i < 20000; ++i) {
    s = s * 1103515245u + 12345u;
    uint32_t yb = s >> 1;
    s = s * 1103515245u + 12345u;
    uint32_t xb = s >> 1;
    if (yb >= 0x7f800000u || xb >= 0x7f800000u) continue;
    expect_within(std::bit_cast<float>(yb) * (i & 1 ? -1.0f : 1.0f),
                  std::bit_cast<float>(xb) * (i & 2 ? -1.0f : 1.0f));
  }
}

// A sweep of a million floats over the whole range, every 4099th bit pattern.
template <typename Visit>
void ForSweptFloats(Visit visit) {
  for (uint64_t bits = 0; bits <= 0xffffffffu; bits += 4099) visit(std::bit_cast<float>(uint32_t(bits)));
}

// Recorded games depend on these bits exactly, so they are pinned over the
// sweep: a quicker way to the same results leaves the digest as it is. (A
// deliberate change raises the rules version and records the regression
// replays again.)
TEST(ExactTrigTest, TheBitsThatRecordedGamesWereMadeWithStayTheSame) {
  uint64_t hash = 1469598103934665603ull;
  auto add = [&](float v) { hash = (hash ^ std::bit_cast<uint32_t>(v)) * 1099511628211ull; };
  ForSweptFloats([&](float x) {
    add(ExactSin(x));
    add(ExactCos(x));
    add(ExactAtan2(x, 1.5f));
    add(ExactAtan2(-0.7f, x));
  });
  EXPECT_EQ(hash, 0xaf7c9bd4138bbb2cull);
}

TEST(ExactTrigTest, SinCosGivesTheBitsOfSinAndCos) {
  auto check = [](float x) {
    float sine = 0.0f, cosine = 0.0f;
    ExactSinCos(x, sine, cosine);
    EXPECT_EQ(std::bit_cast<uint32_t>(sine), std::bit_cast<uint32_t>(ExactSin(x))) << std::hexfloat << x;
    EXPECT_EQ(std::bit_cast<uint32_t>(cosine), std::bit_cast<uint32_t>(ExactCos(x))) << std::hexfloat << x;
  };
  ForSweptFloats(check);
  for (float x : {0.0f, -0.0f, kInfinity, -kInfinity, std::numeric_limits<float>::quiet_NaN()}) check(x);
}

}  // namespace
