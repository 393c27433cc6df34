#include "web/deck_figures.h"

#include <algorithm>
#include <optional>

namespace {

// Every other screen pixel in each direction is enough for patches of some
// hundred pixels, and keeps a screenshot's look-over quick.
constexpr int kStride = 2;
// Sampled pixels of one colour within this distance of a patch's centre
// belong to it: a figure's patch is at most about 40 pixels across.
constexpr double kJoin = 30;
// Fewer sampled pixels than this are specks (a glint, a splinter).
constexpr int kLeast = 12;

std::optional<DeckFigure::Kind> KindOf(Rgba8 c) {
  const int r = c.r, g = c.g, b = c.b;
  if (g > r + 70 && b > r + 40 && g > b) return DeckFigure::kPlayer;  // teal; the sea has more blue than green
  if (r > 120 && g < 70 && b < 70) return DeckFigure::kPirate;        // red; the reddest planks keep g over 100
  if (b > 90 && b > r + 50 && b > g + 35) return DeckFigure::kCaptain;  // navy coat; a pirate's trousers are a speck
  return std::nullopt;
}

struct Patch {
  DeckFigure::Kind kind;
  double sumX = 0, sumY = 0;
  int count = 0;
  double X() const { return sumX / count; }
  double Y() const { return sumY / count; }
};

}  // namespace

std::vector<DeckFigure> FindDeckFigures(const Image& shot, int scale) {
  std::vector<Patch> patches;
  const int stride = std::max(1, kStride / scale);
  for (int sy = 0; sy < shot.height; sy += stride) {
    for (int sx = 0; sx < shot.width; sx += stride) {
      const std::optional<DeckFigure::Kind> kind = KindOf(shot.At(sx, sy));
      const int x = sx * scale, y = sy * scale;
      if (!kind) continue;
      Patch* near = nullptr;
      for (Patch& p : patches) {
        const double dx = p.X() - x, dy = p.Y() - y;
        if (p.kind == *kind && dx * dx + dy * dy <= kJoin * kJoin) {
          near = &p;
          break;
        }
      }
      if (!near) near = &patches.emplace_back(Patch{*kind});
      near->sumX += x;
      near->sumY += y;
      ++near->count;
    }
  }
  std::vector<DeckFigure> figures;
  for (const Patch& p : patches)
    if (p.count >= kLeast) figures.push_back(DeckFigure{p.kind, p.X(), p.Y(), p.count});
  return figures;
}
