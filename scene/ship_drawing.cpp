/*
 * Loads the ship's pictures and draws the ship back to front. First the sea's shadow and the two
 * wakes, each clipped to the columns HiddenColumns says the deck and hull will cover. Then the
 * rolled deck quad, then whichever hull side the hull offset selects. HiddenColumns is also what
 * DrawSeaAround takes, so the sea, shadow and wakes all skip the same covered span.
 */
#include "scene/ship_drawing.h"

#include <algorithm>
#include <cmath>

#include "render/digits.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "match/ship.h"

void LoadShipPictures(ShipPictures& p) {
  p.deck = LoadTexture("Resource/deck.png");
  p.hullLeft = LoadTexture("Resource/hull_left.png");
  p.hullRight = LoadTexture("Resource/hull_right.png");
  p.wakeFrames[0] = LoadTexture("Resource/wake1.png");
  p.wakeFrames[1] = LoadTexture("Resource/wake2.png");
  p.seaShadow = LoadTexture("Resource/seashadow.png");
  p.scoreDigits = LoadDigitSet("Resource/num/*.png", 38);
}

void UnloadShipPictures(ShipPictures& p) {
  for (Texture* t : {p.deck, p.hullLeft, p.hullRight, p.wakeFrames[0], p.wakeFrames[1], p.seaShadow})
    DestroyTexture(t);
  DestroyDigitSet(p.scoreDigits);
  p = ShipPictures{};
}

CoveredColumns HiddenColumns(const ShipPictures& pictures, const Ship& ship) {
  CoveredColumns hidden;
  // Covers the deck's span less kDeckOpaqueInset at each edge: with edges at 200 and 824 the
  // covered span is 206 to 818.
  hidden.Cover(ship.DeckLeftEdge() + kDeckOpaqueInset, ship.DeckRightEdge() - kDeckOpaqueInset);
  // The hull's side goes unblended a texel in from each edge, and a pixel
  // more allows for rounding where its edges fall.
  float h = ship.HullOffset();
  const Texture* hull = h > 0.0f ? pictures.hullLeft : pictures.hullRight;
  // A hull picture two texels wide or narrower has no unblended middle, so no hull columns are
  // covered for it.
  if (hull != nullptr && hull->width > 2) {
    // edge is one source texel's width on screen plus a pixel: a 48-pixel picture stretched over
    // 96 pixels gives 96 / 48 + 1 = 3.
    float edge = std::fabs(h) / float(hull->width) + 1.0f;
    // The hull runs from the deck edge outward by h. For the left hull with left edge 200 and h
    // 96, outer is 104 and inner 200, so with edge 3 the span 107 to 197 is covered.
    float outer = h > 0.0f ? ship.DeckLeftEdge() - h : ship.DeckRightEdge() - h;
    float inner = h > 0.0f ? ship.DeckLeftEdge() : ship.DeckRightEdge();
    hidden.Cover(std::min(outer, inner) + edge, std::max(outer, inner) - edge);
  }
  return hidden;
}

void DrawShip(const ShipPictures& p, const Ship& ship) {
  Texture* seaShadow = p.seaShadow;
  float c = ship.DeckSqueeze();
  float h = ship.HullOffset();
  float left = ship.DeckLeftEdge();
  float right = ship.DeckRightEdge();
  // The wakes are shifted outward by k, which grows with the hull offset and takes its sign.
  float k = h * 74.0f / 256.0f;
  // wakeFrame must be 0 or 1 to index wakeFrames.
  Texture* wake = p.wakeFrames[ship.wakeFrame];
  float w = float(wake->width);

  // The deck and the hull, drawn next, hide part of the shadow and the
  // wakes; only the rest is drawn.
  CoveredColumns hidden = HiddenColumns(p, ship);
  // The shadow fills the screen's right-most columns, its own width back from 1024.
  float shadowLeft = 1024.0f - float(seaShadow->width);
  hidden.DrawBeside(shadowLeft, 1024.0f, [&] {
    DrawSprite(seaShadow, 1024.0f, 0.0f, float(seaShadow->width), 0.0f, 0.0f);
  });
  // The right wake starts k left of the deck's right edge and runs one picture width to the right.
  hidden.DrawBeside(right - k, right - k + w,
                    [&] { DrawSprite(wake, right - k, -128.0f, 0.0f, 0.0f, 0.0f); });
  // The left wake is the same picture mirrored, stretched down the hull.
  hidden.DrawBeside(left - k - w, left - k, [&] {
    DrawQuad(wake, left - k, -128.0f, left - k - w, -128.0f, left - k - w, 1024.0f, left - k,
             1024.0f);
  });

  // e insets the deck from each screen side by the squeeze: a squeeze of 0.9 gives (1 - 0.9) *
  // 1024 / 2 = 51.2 on each side.
  float e = (1.0f - c) * 1024.0f * 0.5f;
  // q tilts the deck's edges in opposite directions at its two sides. A roll of 6 gives q 2,
  // putting the top-left corner at -126, the top-right at -130, the bottom-right at 894 and the
  // bottom-left at 898.
  float q = ship.roll / 3.0f;
  DrawQuad(p.deck, e, q - 128.0f, 1024.0f - e, -128.0f - q, 1024.0f - e, 896.0f - q, e,
           896.0f + q);

  // Only the hull side the offset selects is drawn; at zero offset no hull is drawn.
  if (h > 0.0f)
    DrawStretched(p.hullLeft, left - h, left, -128.0f, 1024.0f, 0.0f, 0.0f, 0.0f);
  else if (h < 0.0f)
    DrawStretched(p.hullRight, right, right - h, -128.0f, 1024.0f, 0.0f, 0.0f, 0.0f);
}

void DrawDeckScore(const ShipPictures& pictures, int32_t score) {
  DrawNumberCentred(pictures.scoreDigits, score, 512.0f, 128.0f);
}
