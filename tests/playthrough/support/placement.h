#pragma once
// Finding a picture on a screenshot where the game should have drawn it.
// Instead of comparing whole screens with stored images, each check takes the
// game's own picture file (or text rendered as the game renders it), predicts
// every screen pixel that the picture's fully opaque parts cover, and looks
// for the shift of a few pixels around the predicted place that fits best.
// The picture counts as placed when that best shift is within a pixel of the
// prediction and its pixels differ by little.

#include <string>

#include "playthrough/support/image.h"

// Where a picture is drawn: its top-left corner on screen (fractional places
// are fine; GL's linear filtering is predicted) and its scale.
struct Placement {
  double left = 0;
  double top = 0;
  double scale = 1.0;
};

// The game's origins. Halves of a size are whole-number halves (an odd size
// rounds down) unless the name says otherwise.
Placement TopLeft(double x, double y);
Placement TopCentre(const Image& picture, double x, double y);
Placement BottomCentre(const Image& picture, double x, double y);
Placement Centre(const Image& picture, double x, double y);
Placement ExactCentre(const Image& picture, double x, double y);  // halves not rounded
Placement LeftEdgeMiddle(const Image& picture, double x, double y);
Placement RightEdgeMiddle(const Image& picture, double x, double y);
// A picture drawn at `scale` about its centre.
Placement ScaledCentre(const Image& picture, double x, double y, double scale);

struct MatchResult {
  bool compared = false;  // false: the picture has no opaque part on screen
  int dx = 0;             // best shift from the predicted place
  int dy = 0;
  double error = 1e9;     // mean difference per colour channel, 0 to 255
  double badShare = 1.0;  // share of pixels off by more than kBadPixel
  size_t samples = 0;
  std::string Describe() const;
};

// The opaque pixels of `picture` compared with `screen` at every shift up to
// `radius` pixels from `at`.
MatchResult MatchOpaque(const Image& screen, const Image& picture, Placement at, int radius = 6);

// For pictures without opaque parts (the score painted on the deck): the
// shift up to `radius` at which the picture's coverage best correlates with
// the screen's brightness. `error` is 1 minus the correlation.
MatchResult MatchByCorrelation(const Image& screen, const Image& picture, Placement at,
                               int radius = 6);

// A pixel differing by more than this (mean per channel) is a wrong pixel, not
// filtering noise.
constexpr double kBadPixel = 40.0;

// Placed within `tolerance` pixels of the prediction, differing by at most
// `maxError` per channel on average, and with at most 1% wrong pixels (so
// one wrong letter in a long text still fails).
bool IsPlaced(const MatchResult& result, int tolerance = 1, double maxError = 12.0);
