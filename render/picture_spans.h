#pragma once
// Where a picture is see-through: the box of rows and columns that show
// anything at all, and the columns that are opaque from top to bottom.
// Drawing uses them to leave out a picture's empty margins and to draw its
// opaque middle without blending, which the software renderer does far
// faster.

#include <cstdint>

struct PictureSpans {
  // Whether the spans were measured; drawing cuts only measured pictures.
  bool measured = false;
  // First and last column, and first and last row, with any pixel not fully
  // transparent; an empty picture has visibleLeft > visibleRight.
  uint32_t visibleLeft = 0, visibleRight = 0;
  uint32_t visibleTop = 0, visibleBottom = 0;
  // First and last of the columns that are fully opaque in every row, as one
  // run; none when opaqueLeft > opaqueRight.
  uint32_t opaqueLeft = 1, opaqueRight = 0;
};

// rgba: 8-bit channels, rows top first, tightly packed; with hasAlpha false
// the pixels are RGB and every pixel is opaque.
PictureSpans MeasurePictureSpans(const uint8_t* pixels, uint32_t width, uint32_t height,
                                 bool hasAlpha);
