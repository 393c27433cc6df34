/*
 * Loads the cannons' two pictures and draws a Cannons state each frame: the warning beside the
 * hull at the lane about to fire, then the ball. DrawCannons dereferences both pictures, so it
 * needs LoadCannonPictures first and must not follow UnloadCannonPictures, which nulls them.
 */
#include "scene/cannon_drawing.h"

#include "render/sprite.h"
#include "render/texture.h"
#include "match/cannons.h"

void LoadCannonPictures(CannonPictures& pictures) {
  pictures.warning = LoadTexture("Resource/cannonwarn.png");
  pictures.ball = LoadTexture("Resource/cannonball.png");
}

void UnloadCannonPictures(CannonPictures& pictures) {
  DestroyTexture(pictures.warning);
  DestroyTexture(pictures.ball);
  pictures = CannonPictures{};
}

void DrawCannons(const CannonPictures& pictures, const Cannons& c) {
  Texture* warnPicture = pictures.warning;
  Texture* ballPicture = pictures.ball;
  if (c.countdown < kWarningTime && c.warnLit) {
    float w = float(warnPicture->width);
    // Half the height is taken in integers before the conversion, so a height of 33 gives a half
    // of 16.
    float hh = float(warnPicture->height / 2);
    float y = c.lanes[c.lane];
    if (c.fromLeft) {
      DrawQuad(warnPicture, kLeftHull - w, y - hh, kLeftHull, y - hh, kLeftHull, y + hh,
               kLeftHull - w, y + hh);
    } else {
      // Mirrored, so the same edge of the picture touches the hull line.
      DrawQuad(warnPicture, kRightHull + w, y - hh, kRightHull, y - hh, kRightHull, y + hh,
               kRightHull + w, y + hh);
    }
  }

  // Drawn always: at rest it lies beyond a screen edge.
  float w = float(ballPicture->width);
  float x0 = c.ballX - kBallHalfHeight;
  float x1 = c.ballX - kBallHalfHeight + w;
  float y0 = c.ballY - kBallHalfHeight;
  float y1 = c.ballY + kBallHalfHeight;
  // The sign of the speed picks which way the picture is mirrored: the two quads swap their x
  // corners.
  if (c.ballSpeed < 0.0f)
    DrawQuad(ballPicture, x0, y0, x1, y0, x1, y1, x0, y1);
  else
    DrawQuad(ballPicture, x1, y0, x0, y0, x0, y1, x1, y1);
}
