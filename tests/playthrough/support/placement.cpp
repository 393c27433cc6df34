/*
 * Predicts which screen pixels a picture covers at a placement, with the colour GL's linear filter
 * would give each, then searches small shifts around that prediction for the best agreement with
 * the screen. The placement helpers turn an anchor point into a top-left corner and scale. Samples
 * feeds both matchers: MatchOpaque compares colours of fully opaque parts, MatchByCorrelation
 * compares brightness patterns. IsPlaced judges the resulting MatchResult.
 */
#include "playthrough/support/placement.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

// Caps the work per shift, since the search tries up to (2r+1) squared shifts and each visits
// every sample.
constexpr size_t kMostSamples = 2000;

struct Sample {
  int x, y;          // screen pixel at the predicted place
  float r, g, b, a;  // predicted colour (opaque matching) or coverage
};

// The picture as GL's linear filter reads it at texel coordinates (u, v)
// (texel centres at whole numbers); false when a texel that counts lies
// outside the picture or, with `opaqueOnly`, is not fully opaque.
bool Bilinear(const Image& p, double u, double v, bool opaqueOnly, float out[4]) {
  // Example: u = 2.25, v = 3 gives x0 2, y0 3, fx 0.25, fy 0, so weights 0.75, 0.25, 0 and 0; the
  // lower row is skipped.
  const int x0 = int(std::floor(u)), y0 = int(std::floor(v));
  const double fx = u - x0, fy = v - y0;
  const double w[4] = {(1 - fx) * (1 - fy), fx * (1 - fy), (1 - fx) * fy, fx * fy};
  const int xs[4] = {x0, x0 + 1, x0, x0 + 1}, ys[4] = {y0, y0, y0 + 1, y0 + 1};
  for (int c = 0; c < 4; ++c) out[c] = 0;
  for (int i = 0; i < 4; ++i) {
    if (w[i] < 1e-4) continue;
    if (xs[i] < 0 || ys[i] < 0 || xs[i] >= p.width || ys[i] >= p.height) return false;
    Rgba8 t = p.At(xs[i], ys[i]);
    // With opaqueOnly, one partly transparent texel drops the whole sample, since its screen
    // colour would depend on what lies behind.
    if (opaqueOnly && t.a != 255) return false;
    out[0] += float(w[i] * t.r);
    out[1] += float(w[i] * t.g);
    out[2] += float(w[i] * t.b);
    out[3] += float(w[i] * t.a);
  }
  return true;
}

// Screen pixels that the picture covers at `at`, with the picture's colour
// there; at most kMostSamples of them, spread evenly.
std::vector<Sample> Samples(const Image& picture, Placement at, bool opaqueOnly) {
  std::vector<Sample> all;
  const int x0 = int(std::floor(at.left)), y0 = int(std::floor(at.top));
  const int x1 = int(std::ceil(at.left + picture.width * at.scale));
  const int y1 = int(std::ceil(at.top + picture.height * at.scale));
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      // Maps the pixel centre back to texel space: with scale 2 and left 10, pixel 10 gives u =
      // -0.25, whose left texel is off the picture, so that edge pixel is skipped.
      const double u = (x + 0.5 - at.left) / at.scale - 0.5;
      const double v = (y + 0.5 - at.top) / at.scale - 0.5;
      float c[4];
      if (!Bilinear(picture, u, v, opaqueOnly, c)) continue;
      all.push_back(Sample{x, y, c[0], c[1], c[2], c[3]});
    }
  }
  if (all.size() <= kMostSamples) return all;
  std::vector<Sample> some;
  // Evenly spaced indices: 5000 candidates give step 2.5 and keep indices 0, 2, 5, 7 and so on.
  const double step = double(all.size()) / kMostSamples;
  for (size_t i = 0; i < kMostSamples; ++i) some.push_back(all[size_t(i * step)]);
  return some;
}

bool OnScreen(const Image& screen, int x, int y) {
  return x >= 0 && y >= 0 && x < screen.width && y < screen.height;
}

float Brightness(Rgba8 p) { return 0.299f * p.r + 0.587f * p.g + 0.114f * p.b; }

}  // namespace

Placement TopLeft(double x, double y) { return Placement{x, y, 1.0}; }
// Integer division: a picture 33 wide at x 100 gets left 84, while ExactCentre gives 83.5.
Placement TopCentre(const Image& p, double x, double y) { return {x - p.width / 2, y, 1.0}; }
Placement BottomCentre(const Image& p, double x, double y) {
  return {x - p.width / 2, y - p.height, 1.0};
}
Placement Centre(const Image& p, double x, double y) {
  return {x - p.width / 2, y - p.height / 2, 1.0};
}
Placement ExactCentre(const Image& p, double x, double y) {
  return {x - p.width * 0.5, y - p.height * 0.5, 1.0};
}
Placement LeftEdgeMiddle(const Image& p, double x, double y) { return {x, y - p.height / 2, 1.0}; }
Placement RightEdgeMiddle(const Image& p, double x, double y) {
  return {x - p.width, y - p.height / 2, 1.0};
}
Placement ScaledCentre(const Image& p, double x, double y, double scale) {
  return {x - p.width * scale * 0.5, y - p.height * scale * 0.5, scale};
}

std::string MatchResult::Describe() const {
  if (!compared) return "nothing to compare (no opaque part of the picture on screen)";
  char text[200];
  std::snprintf(text, sizeof text,
                "best fit %+d,%+d px from the expected place, difference %.1f, %.1f%% wrong, over %zu pixels",
                dx, dy, error, 100.0 * badShare, samples);
  return text;
}

MatchResult MatchOpaque(const Image& screen, const Image& picture, Placement at, int radius) {
  MatchResult best;
  const std::vector<Sample> samples = Samples(picture, at, true);
  if (samples.empty()) return best;
  auto tryShift = [&](int dx, int dy) {
    double sum = 0;
    size_t counted = 0, bad = 0;
    for (const Sample& s : samples) {
      if (!OnScreen(screen, s.x + dx, s.y + dy)) continue;
      Rgba8 p = screen.At(s.x + dx, s.y + dy);
      const double d = std::fabs(p.r - s.r) + std::fabs(p.g - s.g) + std::fabs(p.b - s.b);
      sum += d;
      // d sums three channels, so a pixel is bad when its channels differ by more than kBadPixel
      // on average.
      if (d > 3 * kBadPixel) ++bad;
      ++counted;
    }
    // A shift with fewer than about half the samples on screen is not scored at all.
    if (counted < samples.size() / 2) return;
    const double error = sum / (3.0 * double(counted));
    const bool closer = std::abs(dx) + std::abs(dy) < std::abs(best.dx) + std::abs(best.dy);
    // Ties within 1e-9 go to the shift nearer the prediction, so a flat picture stays at dx 0, dy
    // 0 instead of drifting.
    if (!best.compared || error < best.error - 1e-9 || (std::fabs(error - best.error) <= 1e-9 && closer)) {
      best.compared = true;
      best.dx = dx;
      best.dy = dy;
      best.error = error;
      best.badShare = double(bad) / double(counted);
      best.samples = counted;
    }
  };
  // The picture is usually right where expected: a near-perfect fit next to
  // the prediction settles it without searching further.
  const int near = std::min(radius, 1);
  for (int dy = -near; dy <= near; ++dy)
    for (int dx = -near; dx <= near; ++dx) tryShift(dx, dy);
  // A mean error of 3 per channel with at most 0.2% bad pixels counts as near-perfect.
  if (best.compared && best.error <= 3.0 && best.badShare <= 0.002) return best;
  for (int dy = -radius; dy <= radius; ++dy)
    for (int dx = -radius; dx <= radius; ++dx)
      if (std::abs(dx) > near || std::abs(dy) > near) tryShift(dx, dy);
  return best;
}

MatchResult MatchByCorrelation(const Image& screen, const Image& picture, Placement at, int radius) {
  MatchResult best;
  std::vector<Sample> samples = Samples(picture, at, false);
  if (samples.empty()) return best;
  // The picture's contribution to brightness: coverage times its own brightness.
  std::vector<double> t;
  double tMean = 0;
  for (const Sample& s : samples) {
    t.push_back(s.a / 255.0 * (0.299 * s.r + 0.587 * s.g + 0.114 * s.b));
    tMean += t.back();
  }
  tMean /= double(t.size());
  for (int dy = -radius; dy <= radius; ++dy) {
    for (int dx = -radius; dx <= radius; ++dx) {
      double sMean = 0;
      size_t counted = 0;
      for (const Sample& s : samples) {
        if (!OnScreen(screen, s.x + dx, s.y + dy)) continue;
        sMean += Brightness(screen.At(s.x + dx, s.y + dy));
        ++counted;
      }
      // Only shifts that keep every sample on screen are scored.
      if (counted != samples.size()) continue;
      sMean /= double(counted);
      double st = 0, ss = 0, tt = 0;
      for (size_t i = 0; i < samples.size(); ++i) {
        const double s = Brightness(screen.At(samples[i].x + dx, samples[i].y + dy)) - sMean;
        const double d = t[i] - tMean;
        st += s * d;
        ss += s * s;
        tt += d * d;
      }
      if (ss <= 0 || tt <= 0) continue;
      // One minus Pearson's correlation: 0 for the same brightness pattern, 1 for none, up to 2
      // for an inverted one.
      const double error = 1.0 - st / std::sqrt(ss * tt);
      if (!best.compared || error < best.error) {
        best.compared = true;
        best.dx = dx;
        best.dy = dy;
        best.error = error;
        best.badShare = 0;
        best.samples = counted;
      }
    }
  }
  return best;
}

// maxError must suit the matcher used, since colour difference and correlation errors lie on
// different scales.
bool IsPlaced(const MatchResult& result, int tolerance, double maxError) {
  return result.compared && std::abs(result.dx) <= tolerance && std::abs(result.dy) <= tolerance &&
         result.error <= maxError && result.badShare <= 0.01;
}
