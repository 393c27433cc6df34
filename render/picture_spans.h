#pragma once
// Where a picture is see-through: the columns that show anything at all and
// the columns that are opaque from top to bottom. Drawing uses them to leave
// out the empty margins of big pictures and to draw their opaque middle
// without blending, which the software renderer does far faster.

#include <cstdint>

struct ColumnSpans {
  // Whether the spans were measured; drawing cuts only measured pictures.
  bool measured = false;
  // First and last column with any pixel not fully transparent; an empty
  // picture has visibleLeft > visibleRight.
  uint32_t visibleLeft = 0, visibleRight = 0;
  // First and last of the columns that are fully opaque in every row, as one
  // run; none when opaqueLeft > opaqueRight.
  uint32_t opaqueLeft = 1, opaqueRight = 0;
};

// See-through pictures narrower than this are drawn whole: their margins
// cost little, and cutting them costs as much as it saves. Opaque (RGB)
// pictures of any size are measured: their middle then goes unblended.
constexpr uint32_t kSpannedPictureWidth = 256;

// rgba: 8-bit channels, rows top first, tightly packed; with hasAlpha false
// the pixels are RGB and every column is opaque.
ColumnSpans MeasureColumnSpans(const uint8_t* pixels, uint32_t width, uint32_t height,
                               bool hasAlpha);
// The spans a texture keeps: measured for opaque pictures and for pictures
// at least kSpannedPictureWidth wide, the unmeasured default for others.
ColumnSpans SpansForUpload(const uint8_t* pixels, uint32_t width, uint32_t height, bool hasAlpha);
