/*
 * Measures a picture's alpha in one pass: each column keeps its highest and lowest alpha, and each
 * row notes whether any pixel shows. The visible box comes from the columns whose highest alpha is
 * above zero and the first and last rows that showed anything; the opaque run comes from the
 * columns whose lowest alpha is 255.
 */
#include "render/picture_spans.h"

#include <cstddef>
#include <vector>

PictureSpans MeasurePictureSpans(const uint8_t* pixels, uint32_t width, uint32_t height,
                                 bool hasAlpha) {
  PictureSpans spans;
  spans.measured = true;
  // An empty picture gets visibleLeft 1 past visibleRight 0, the mark for nothing showing.
  if (width == 0 || height == 0) {
    spans.visibleLeft = 1;
    return spans;
  }
  // Without alpha the whole picture is visible and opaque; top and left keep their zero defaults.
  if (!hasAlpha) {
    spans.visibleRight = width - 1;
    spans.visibleBottom = height - 1;
    spans.opaqueLeft = 0;
    spans.opaqueRight = width - 1;
    return spans;
  }
  std::vector<uint8_t> most(width, 0), least(width, 255);
  uint32_t top = height, bottom = 0;
  for (uint32_t y = 0; y < height; ++y) {
    const uint8_t* row = pixels + std::size_t(y) * width * 4;
    uint8_t rowMost = 0;
    for (uint32_t x = 0; x < width; ++x) {
      uint8_t a = row[x * 4 + 3];
      if (a > most[x]) most[x] = a;
      if (a < least[x]) least[x] = a;
      // The OR of a row's alphas is zero only when every alpha in it is zero.
      rowMost |= a;
    }
    if (rowMost == 0) continue;
    if (top == height) top = y;
    bottom = y;
  }
  uint32_t left = 0;
  while (left < width && most[left] == 0) ++left;
  uint32_t right = width;
  while (right > left && most[right - 1] == 0) --right;
  if (left == width) {
    spans.visibleLeft = 1;
    return spans;
  }
  spans.visibleLeft = left;
  spans.visibleRight = right - 1;
  spans.visibleTop = top;
  spans.visibleBottom = bottom;

  // The widest run of opaque columns.
  uint32_t bestStart = 1, bestEnd = 0;
  for (uint32_t x = 0; x < width;) {
    if (least[x] != 255) {
      ++x;
      continue;
    }
    uint32_t start = x;
    while (x < width && least[x] == 255) ++x;
    // bestStart > bestEnd means no run found yet; a tie keeps the earlier run, so runs 2..4 and
    // 7..9 keep 2..4.
    if (bestStart > bestEnd || x - 1 - start > bestEnd - bestStart) {
      bestStart = start;
      bestEnd = x - 1;
    }
  }
  spans.opaqueLeft = bestStart;
  spans.opaqueRight = bestEnd;
  return spans;
}
