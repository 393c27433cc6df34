#pragma once
// Columns of the view that an opaque picture drawn later will cover, such as
// the deck's planks and the hull's side. What lies beneath is drawn only
// beside them, and the software renderer skips pixels nobody would see.

#include <array>
#include <cstddef>

#include "render/sprite.h"

struct ColumnBand {
  float left, right;
};

class CoveredColumns {
 public:
  static constexpr std::size_t kMostBands = 4;

  // Marks the columns from left to right as covered. An empty band, or one
  // past kMostBands, is left out: drawing more than needed is always safe.
  void Cover(float left, float right);

  // The bands from `from` to `to` that nothing covers, left to right.
  struct Shown {
    std::array<ColumnBand, kMostBands + 1> bands{};
    std::size_t count = 0;
  };
  Shown ShownBetween(float from, float to) const;

  // Runs draw once for each shown band between from and to, cut to it by
  // SetDrawClip. Drawing plainly, it runs draw once and uncut, as a picture
  // drawn twice would blend twice.
  template <typename Draw>
  void DrawBeside(float from, float to, Draw draw) const {
    if (PlainDrawing()) {
      draw();
      return;
    }
    Shown shown = ShownBetween(from, to);
    for (std::size_t i = 0; i < shown.count; ++i) {
      SetDrawClip(shown.bands[i].left, shown.bands[i].right);
      draw();
    }
    ClearDrawClip();
  }

 private:
  std::array<ColumnBand, kMostBands> covered_{};  // kept in order of left
  std::size_t count_ = 0;
};
