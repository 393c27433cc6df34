/*
 * Loads the player, pirate and captain looks plus a shadow, stun mark and rope, and draws a
 * character as shadow, feet, body and stun mark, bottom to top. DrawFigure picks the look,
 * DrawEnemy puts the rope beneath, and DrawWithLook places the parts from the character's deck
 * position, height and facing and the ship's roll. It sets the scale on the shared shadow, foot
 * and body textures just before drawing each, so one figure's size does not carry to those parts
 * of the next.
 */
#include "scene/figure_drawing.h"

#include <cmath>

#include "match/match.h"
#include "render/sprite.h"
#include "render/texture.h"

namespace {
void LoadLook(FigureLook& look, const char* body, const char* leftFoot, const char* rightFoot,
              const char* const (&shove)[3]) {
  look.body = LoadTexture(body);
  look.leftFoot = LoadTexture(leftFoot);
  look.rightFoot = LoadTexture(rightFoot);
  for (int i = 0; i < 3; ++i) look.shove[i] = LoadTexture(shove[i]);
}

void DrawWithLook(const FigurePictures& pictures, const Match& match, const Character& c, const FigureLook& look) {
  // Deck x is drawn squeezed toward the centre line as the ship rolls.
  float squeeze = 1.0f - std::fabs(match.ship.roll / 2000.0f);
  // squeeze is 1 minus |roll|/2000: a roll of 200 gives 0.9, so deck x 612 is drawn at 602.
  auto squeezed = [squeeze](float deckX) { return (deckX - 512.0f) * squeeze + 512.0f; };
  // k grows with height, z 35 giving 1.1 and z -70 giving 0.8; below -80 it is 0 and the figure
  // draws at no size.
  float k = c.z >= -80.0f ? 1.0f + c.z / 350.0f : 0.0f;
  float r = 90.0f - c.angle * 180.0f / kPi;
  // lift is taken off both of the shadow's origin offsets and added to the body's vertical one.
  float lift = 0.3f * c.z;
  Texture* body = look.body;
  Texture* leftFoot = look.leftFoot;
  Texture* rightFoot = look.rightFoot;
  Texture* shadow = pictures.shadow;

  float sw = float(shadow->width / 2), sh = float(shadow->height / 2);
  shadow->scale = k;
  DrawSprite(shadow, squeezed(c.x), c.y, sw - lift, sh - lift, 0.0f);

  leftFoot->scale = k;
  DrawSprite(leftFoot, squeezed(c.leftFootX), c.leftFootY, float(leftFoot->width) * k / 2.0f,
             float(leftFoot->height) * k / 2.0f, r);
  rightFoot->scale = k;
  DrawSprite(rightFoot, squeezed(c.rightFootX), c.rightFootY,
             float(rightFoot->width) * k / 2.0f, float(rightFoot->height) * k / 2.0f, r);

  Texture* picture = body;
  // A shoving figure shows the shove frame of its animFrame 0 to 2, but the origin still comes
  // from the body picture's size.
  if (c.shoveState == 1 && c.animFrame >= 0 && c.animFrame <= 2) picture = look.shove[c.animFrame];
  picture->scale = k;
  DrawSprite(picture, squeezed(c.x), c.y, float(body->width) * k / 2.0f,
             float(body->height) * k / 2.0f + lift, r);

  if (!c.fallen && c.stunTimer > 0.0) {
    Texture* stun = pictures.stun;
    DrawSprite(stun, squeezed(c.x), c.y - 36.0f, float(stun->width / 2), float(stun->height / 2), 0.0f);
  }
}
}  // namespace

void LoadFigurePictures(FigurePictures& pictures) {
  pictures.shadow = LoadTexture("Resource/shadow.png");
  pictures.stun = LoadTexture("Resource/aaaauugh.png");
  pictures.rope = LoadTexture("Resource/rope.png");
  LoadLook(pictures.player, "Resource/player.png", "Resource/player_lfoot.png", "Resource/player_rfoot.png",
           {"Resource/player_shove1.png", "Resource/player_shove2.png", "Resource/player_shove3.png"});
  LoadLook(pictures.pirate, "Resource/en_pirate.png", "Resource/en_pirate_lfoot.png",
           "Resource/en_pirate_rfoot.png",
           {"Resource/en_pirate_shove1.png", "Resource/en_pirate_shove2.png", "Resource/en_pirate_shove3.png"});
  LoadLook(pictures.captain, "Resource/en_captain.png", "Resource/en_captain_lshoe.png",
           "Resource/en_captain_rshoe.png",
           {"Resource/en_captain_shove1.png", "Resource/en_captain_shove2.png", "Resource/en_captain_shove3.png"});
}

void UnloadFigurePictures(FigurePictures& pictures) {
  for (Texture* t : {pictures.shadow, pictures.stun, pictures.rope}) DestroyTexture(t);
  for (FigureLook* look : {&pictures.player, &pictures.pirate, &pictures.captain})
    for (Texture* t : {look->body, look->leftFoot, look->rightFoot, look->shove[0], look->shove[1], look->shove[2]})
      DestroyTexture(t);
  pictures = FigurePictures{};
}

void DrawFigure(const FigurePictures& pictures, const Match& match, const Character& figure) {
  const FigureLook* look = &pictures.player;
  if (!figure.isPlayer)
    look = static_cast<const Enemy&>(figure).kind == 1 ? &pictures.captain : &pictures.pirate;
  DrawWithLook(pictures, match, figure, *look);
}

void DrawEnemy(const FigurePictures& pictures, const Match& match, const Enemy& enemy) {
  // The rope runs from the rope point to the anchor, one picture width wide, and is drawn before
  // the figure so the figure covers it.
  Texture* rope = pictures.rope;
  float w = float(rope->width);
  DrawQuad(rope, enemy.ropeX, enemy.ropeY, enemy.ropeX + w, enemy.ropeY, enemy.anchorX + w, enemy.anchorY,
           enemy.anchorX, enemy.anchorY);
  DrawFigure(pictures, match, enemy);
}
