/*
 * Keeps covered bands sorted by left edge, so ShownBetween can sweep once from left to right and
 * give the gaps between them.
 */
#include "render/covered_columns.h"

#include <algorithm>

void CoveredColumns::Cover(float left, float right) {
  if (!(left < right) || count_ == kMostBands) return;
  std::size_t i = count_++;
  // Insertion step: bands with a larger left move up one place to keep the order.
  for (; i > 0 && covered_[i - 1].left > left; --i) covered_[i] = covered_[i - 1];
  covered_[i] = {left, right};
}

CoveredColumns::Shown CoveredColumns::ShownBetween(float from, float to) const {
  Shown shown;
  float at = from;
  for (std::size_t i = 0; i < count_ && at < to; ++i) {
    const ColumnBand& band = covered_[i];
    if (band.left > at) shown.bands[shown.count++] = {at, std::min(band.left, to)};
    // Overlaps are handled by keeping the furthest right edge reached. For example, bands 2 to 5
    // and 3 to 4 over 0 to 10 show 0 to 2 and 5 to 10.
    at = std::max(at, band.right);
  }
  if (at < to) shown.bands[shown.count++] = {at, to};
  return shown;
}
