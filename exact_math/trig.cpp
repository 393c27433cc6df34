#include "exact_math/trig.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace {

// The float's bits. By memcpy rather than std::bit_cast, which the browser
// build's older standard library lacks.
uint32_t FloatBits(float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  return bits;
}

// 2^e for a normal double's exponent, from its bits.
double PowerOfTwo(int e) {
  uint64_t bits = uint64_t(1023 + e) << 52;
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

constexpr double kPi = 0x1.921fb54442d18p+1;
constexpr double kHalfPi = 0x1.921fb54442d18p+0;
constexpr double kQuarterPi = 0x1.921fb54442d18p-1;

// The first 256 bits of 2/pi after the binary point, most significant first.
// A float is at most 2^128, so reduction reads no further than bit 230.
constexpr uint64_t kTwoOverPiBits[4] = {0xa2f9836e4e441529, 0xfc2757d1f534ddc0,
                                        0xdb6295993c439041, 0xfe5163abdebbc561};

using Wide = unsigned __int128;

// The 103 bits of 2/pi from bit `first` (1 is the bit worth 1/2) on, as an
// integer.
constexpr Wide TwoOverPiWindow(int first) {
  int word = (first - 1) / 64, bit = (first - 1) % 64;
  auto word_at = [&](int i, int b) {
    uint64_t w = kTwoOverPiBits[i] << b;
    if (b != 0) w |= kTwoOverPiBits[i + 1] >> (64 - b);
    return w;
  };
  Wide bits128 = (Wide(word_at(word, bit)) << 64) | word_at(word + 1, bit);
  return bits128 >> 25;
}

// |x| = (quarter turns) * pi/2 + r, |r| <= pi/4, for a finite |x| > pi/4.
// Returns r and the number of quarter turns modulo 4.
//
// The float is m * 2^e with m a 24-bit integer, so m * 2^e * 2/pi is an
// integer product with the bits of 2/pi: bits worth 4 or more after scaling
// only add whole turns and are skipped, and 103 bits from there on leave the
// remainder correct to far better than a float needs, however close |x| lies
// to a multiple of pi/2.
double Reduce(float ax, unsigned& quarterTurns) {
  uint32_t bits = FloatBits(ax);
  uint64_t m = (bits & 0x7fffff) | 0x800000;  // |x| > pi/4 is never subnormal
  int e = int(bits >> 23) - 150;
  int first = e - 1 > 1 ? e - 1 : 1;
  int shift = first + 102 - e;  // fraction bits of the product, 101..127

  // Every |x| below 2^26 (every angle of play) reads the window from the
  // first bit on.
  constexpr Wide kFirstWindow = TwoOverPiWindow(1);
  Wide product = Wide(m) * (first == 1 ? kFirstWindow : TwoOverPiWindow(first));
  Wide whole = product >> shift;
  Wide fraction = product - (whole << shift);
  Wide half = Wide(1) << (shift - 1);
  bool negative = fraction >= half;  // round to the nearest quarter turn
  if (negative) {
    whole += 1;
    fraction = (Wide(1) << shift) - fraction;
  }
  quarterTurns = unsigned(whole) & 3;

  // fraction / 2^shift, rounded to double, then in radians. Scaling by a
  // power of two is exact, so multiplying by 2^-(shift - 64) gives the bits
  // that dividing by 2^(shift - 64) would, without the division's wait.
  double f = double(uint64_t(fraction >> 64)) * 0x1p64 + double(uint64_t(fraction));
  f = f * 0x1p-64 * PowerOfTwo(64 - shift);
  double r = f * kHalfPi;
  return negative ? -r : r;
}

// Taylor series on |r| <= pi/4; the first term left out is below 2^-45 of
// the result. The series of sin(r) / r - 1 and of cos(r) - 1, both in r^2.
constexpr double kSinTerms[7] = {-1.0 / 6,     1.0 / 120,        -1.0 / 5040,
                                 1.0 / 362880, -1.0 / 39916800,  1.0 / 6227020800,
                                 -1.0 / 1307674368000};
constexpr double kCosTerms[7] = {-1.0 / 2,     1.0 / 24,          -1.0 / 720,
                                 1.0 / 40320,  -1.0 / 3628800,    1.0 / 479001600,
                                 -1.0 / 87178291200};

// By Horner's rule from the highest term: the order that decides the bits.
double SeriesInOrder(const double (&c)[7], double r2) {
  double p = 0.0;
  for (int i = 6; i >= 0; --i) p = p * r2 + c[i];
  return p;
}

// The same sum in pairs (Estrin's scheme), with fewer operations waiting on
// each other; it differs from Horner's in the last bits of the double only
// (both lie within 2^-49 of the exact sum, whose terms are at most 1/2 with
// r^2 <= 0.62).
double SeriesInPairs(const double (&c)[7], double r2) {
  double r4 = r2 * r2;
  double q0 = c[0] + c[1] * r2, q1 = c[2] + c[3] * r2, q2 = c[4] + c[5] * r2;
  return (q0 + q1 * r4) + (q2 + c[6] * r4) * (r4 * r4);
}

template <bool kInPairs>
double SinNear(double r) {
  double r2 = r * r;
  double p = kInPairs ? SeriesInPairs(kSinTerms, r2) : SeriesInOrder(kSinTerms, r2);
  return r + r * r2 * p;
}

template <bool kInPairs>
double CosNear(double r) {
  double r2 = r * r;
  double p = kInPairs ? SeriesInPairs(kCosTerms, r2) : SeriesInOrder(kCosTerms, r2);
  return 1.0 + r2 * p;
}

// Whether a double lies so near a float's rounding boundary that two sums
// differing by far less than 2^-40 of it might round to different floats.
bool NearFloatBoundary(double v) {
  double margin = (v < 0.0 ? -v : v) * 0x1p-40;
  return float(v - margin) != float(v + margin);
}

// x as r plus whole quarter turns, |r| <= pi/4, for a finite nonzero x; the
// sign of a negative x that needed reducing is left for the sine to apply.
struct Reduced {
  double r;
  unsigned quarter;
  bool negative;
};

Reduced ReduceSigned(float x) {
  float ax = x < 0.0f ? -x : x;
  Reduced reduced{x, 0, false};
  if (double(ax) > kQuarterPi) {
    reduced.r = Reduce(ax, reduced.quarter);
    // sin(-a) = -sin(a), cos(-a) = cos(a)
    reduced.negative = x < 0.0f;
  }
  return reduced;
}

// sin of the reduced x shifted by `shift` quarter turns (1 for the cosine).
template <bool kInPairs>
double SinShiftedNear(const Reduced& x, unsigned shift) {
  unsigned quarter = (x.quarter + shift) & 3;
  double s = (quarter & 1) ? CosNear<kInPairs>(x.r) : SinNear<kInPairs>(x.r);
  if (quarter & 2) s = -s;
  if (shift == 0 && x.negative) s = -s;
  return s;
}

// The sum in pairs is quicker, and rounds to the same float as the sum in
// order unless a rounding boundary lies close, when the order decides.
float SinShifted(const Reduced& x, unsigned shift) {
  double s = SinShiftedNear<true>(x, shift);
  if (NearFloatBoundary(s)) s = SinShiftedNear<false>(x, shift);
  return float(s);
}

// sin or cos of x: `cosine` shifts the quarter turn by one.
float SinOrCos(float x, bool cosine) {
  if (x - x != 0.0f) return x - x;  // NaN for infinities and NaNs
  if (x == 0.0f) return cosine ? 1.0f : x;  // keeps the sign of a zero
  return SinShifted(ReduceSigned(x), cosine ? 1 : 0);
}

// The series of atan(u) / u - 1 in u^2: -1/3, 1/5, -1/7, ...
constexpr auto kAtanTerms = [] {
  std::array<double, 17> terms{};
  for (int k = 1; k <= 17; ++k) terms[k - 1] = (k % 2 ? -1.0 : 1.0) / (2 * k + 1);
  return terms;
}();

// The series by Horner's rule from the highest term: the order that decides
// every result's bits.
double AtanSeriesInOrder(double u2) {
  double p = 0.0;
  for (int i = 16; i >= 0; --i) p = p * u2 + kAtanTerms[i];
  return p;
}

// The same sum in Estrin's scheme: pairs, then pairs of pairs, so that few
// operations wait on each other. Its rounding differs from Horner's only in
// the last bits of the double (both lie within 2^-47 of the exact sum, whose
// terms are at most 1/3 with u^2 <= 0.172), far below a float's spacing.
double AtanSeriesInPairs(double u2) {
  const auto& c = kAtanTerms;
  double u4 = u2 * u2, u8 = u4 * u4, u16 = u8 * u8;
  double q0 = c[0] + c[1] * u2, q1 = c[2] + c[3] * u2, q2 = c[4] + c[5] * u2,
         q3 = c[6] + c[7] * u2, q4 = c[8] + c[9] * u2, q5 = c[10] + c[11] * u2,
         q6 = c[12] + c[13] * u2, q7 = c[14] + c[15] * u2;
  double r0 = q0 + q1 * u4, r1 = q2 + q3 * u4, r2 = q4 + q5 * u4, r3 = q6 + q7 * u4;
  double s0 = r0 + r1 * u8, s1 = r2 + r3 * u8;
  return (s0 + s1 * u16) + c[16] * (u16 * u16);
}

// atan(t) for 0 <= t <= 1: near 1 it is pi/4 + atan((t - 1) / (t + 1)), so
// the series always runs on |u| <= tan(pi/8); the first term left out is
// below 2^-47 of the result.
template <double (*Series)(double)>
double AtanUnit(double t) {
  double base = 0.0, u = t;
  if (t > 0.41421356237309503) {
    base = kQuarterPi;
    u = (t - 1.0) / (t + 1.0);
  }
  double u2 = u * u;
  return base + (u + u * u2 * Series(u2));
}

// The angle in (0, pi) of the point (+-ax, ay), both finite and nonzero.
template <double (*Series)(double)>
double AngleOf(double ay, double ax, bool xNegative) {
  double a = ay <= ax ? AtanUnit<Series>(ay / ax) : kHalfPi - AtanUnit<Series>(ax / ay);
  return xNegative ? kPi - a : a;
}

bool SignBit(float v) { return (FloatBits(v) >> 31) != 0; }

}  // namespace

float ExactSin(float x) { return SinOrCos(x, false); }

float ExactCos(float x) { return SinOrCos(x, true); }

void ExactSinCos(float x, float& sine, float& cosine) {
  if (x - x != 0.0f || x == 0.0f) {
    sine = SinOrCos(x, false);
    cosine = SinOrCos(x, true);
    return;
  }
  Reduced reduced = ReduceSigned(x);
  sine = SinShifted(reduced, 0);
  cosine = SinShifted(reduced, 1);
}

float ExactAtan2(float y, float x) {
  if (x != x || y != y) return x + y;
  bool yNegative = SignBit(y), xNegative = SignBit(x);
  double ay = yNegative ? -double(y) : double(y);
  double ax = xNegative ? -double(x) : double(x);
  double a;  // the angle in [0, pi/2] of (|x|, |y|)
  if (ay == 0.0) {
    a = 0.0;
  } else if (ax == 0.0) {
    a = kHalfPi;
  } else if (ax - ax != 0.0 || ay - ay != 0.0) {  // an infinity
    if (ax - ax != 0.0 && ay - ay != 0.0) a = kQuarterPi;
    else a = ax - ax != 0.0 ? 0.0 : kHalfPi;
  } else {
    // The sum in pairs is quicker; the two sums' angles lie far closer than
    // 2^-40 of the angle to each other, so where no float's rounding
    // boundary falls that near, both round to the same float. Where one
    // does (a few angles in 100,000), the order of terms decides.
    a = AngleOf<AtanSeriesInPairs>(ay, ax, xNegative);
    if (NearFloatBoundary(a)) a = AngleOf<AtanSeriesInOrder>(ay, ax, xNegative);
    return float(yNegative ? -a : a);
  }
  if (xNegative) a = kPi - a;  // x = -0 counts as negative, as in C
  return float(yNegative ? -a : a);
}
