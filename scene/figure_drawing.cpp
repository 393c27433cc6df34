#include "scene/figure_drawing.h"

#include <cmath>
#include <map>
#include <string>

#include "match/match.h"
#include "render/sprite.h"
#include "render/texture.h"

Texture* shadowPicture = nullptr;
Texture* stunPicture = nullptr;
Texture* ropePicture = nullptr;

namespace {
// Never destroyed: the pictures live until the process ends.
std::map<std::string, Texture*>& PictureCache() {
  static auto* cache = new std::map<std::string, Texture*>();
  return *cache;
}

struct Look {
  const char* body;
  const char* leftFoot;
  const char* rightFoot;
  const char* shove[3];
};
constexpr Look kPlayerLook = {"Resource/player.png",
                              "Resource/player_lfoot.png",
                              "Resource/player_rfoot.png",
                              {"Resource/player_shove1.png", "Resource/player_shove2.png",
                               "Resource/player_shove3.png"}};
constexpr Look kPirateLook = {"Resource/en_pirate.png",
                              "Resource/en_pirate_lfoot.png",
                              "Resource/en_pirate_rfoot.png",
                              {"Resource/en_pirate_shove1.png", "Resource/en_pirate_shove2.png",
                               "Resource/en_pirate_shove3.png"}};
constexpr Look kCaptainLook = {"Resource/en_captain.png",
                               "Resource/en_captain_lshoe.png",
                               "Resource/en_captain_rshoe.png",
                               {"Resource/en_captain_shove1.png", "Resource/en_captain_shove2.png",
                                "Resource/en_captain_shove3.png"}};

void LoadLook(const Look& look) {
  SharedPicture(look.body);
  SharedPicture(look.leftFoot);
  SharedPicture(look.rightFoot);
  for (const char* path : look.shove) SharedPicture(path);
}

void DrawWithLook(const Match& match, const Character& c, const Look& look) {
  // Deck x is drawn squeezed toward the centre line as the ship rolls.
  float squeeze = 1.0f - std::fabs(match.ship.roll / 2000.0f);
  auto squeezed = [squeeze](float deckX) { return (deckX - 512.0f) * squeeze + 512.0f; };
  float k = c.z >= -80.0f ? 1.0f + c.z / 350.0f : 0.0f;
  float r = 90.0f - c.angle * 180.0f / kPi;
  float lift = 0.3f * c.z;
  Texture* body = SharedPicture(look.body);
  Texture* leftFoot = SharedPicture(look.leftFoot);
  Texture* rightFoot = SharedPicture(look.rightFoot);

  float sw = float(shadowPicture->width / 2), sh = float(shadowPicture->height / 2);
  shadowPicture->scale = k;
  DrawSprite(shadowPicture, squeezed(c.x), c.y, sw - lift, sh - lift, 0.0f);

  leftFoot->scale = k;
  DrawSprite(leftFoot, squeezed(c.leftFootX), c.leftFootY, float(leftFoot->width) * k / 2.0f,
             float(leftFoot->height) * k / 2.0f, r);
  rightFoot->scale = k;
  DrawSprite(rightFoot, squeezed(c.rightFootX), c.rightFootY,
             float(rightFoot->width) * k / 2.0f, float(rightFoot->height) * k / 2.0f, r);

  Texture* picture = body;
  if (c.shoveState == 1 && c.animFrame >= 0 && c.animFrame <= 2)
    picture = SharedPicture(look.shove[c.animFrame]);
  picture->scale = k;
  DrawSprite(picture, squeezed(c.x), c.y, float(body->width) * k / 2.0f,
             float(body->height) * k / 2.0f + lift, r);

  if (!c.fallen && c.stunTimer > 0.0) {
    DrawSprite(stunPicture, squeezed(c.x), c.y - 36.0f, float(stunPicture->width / 2),
               float(stunPicture->height / 2), 0.0f);
  }
}
}  // namespace

Texture* SharedPicture(const char* path) {
  Texture*& picture = PictureCache()[path];
  if (!picture) picture = LoadTexture(path);
  return picture;
}

std::vector<Texture*> TakeSharedPictures() {
  std::vector<Texture*> pictures;
  for (const auto& [path, picture] : PictureCache()) pictures.push_back(picture);
  PictureCache().clear();
  return pictures;
}

void LoadFigurePictures() {
  shadowPicture = LoadTexture("Resource/shadow.png");
  stunPicture = LoadTexture("Resource/aaaauugh.png");
  ropePicture = LoadTexture("Resource/rope.png");
  // Loaded with the rest, so that the first boarder of a game does not wait
  // for the disk.
  LoadLook(kPlayerLook);
  LoadLook(kPirateLook);
  LoadLook(kCaptainLook);
  SharedPicture("Resource/shove_90.png");
  SharedPicture("Resource/shove_360.png");
}

void DrawFigure(const Match& match, const Character& figure) {
  const Look* look = &kPlayerLook;
  if (!figure.isPlayer)
    look = static_cast<const Enemy&>(figure).kind == 1 ? &kCaptainLook : &kPirateLook;
  DrawWithLook(match, figure, *look);
}

void DrawEnemy(const Match& match, const Enemy& enemy) {
  float w = float(ropePicture->width);
  DrawQuad(ropePicture, enemy.ropeX, enemy.ropeY, enemy.ropeX + w, enemy.ropeY,
           enemy.anchorX + w, enemy.anchorY, enemy.anchorX, enemy.anchorY);
  DrawFigure(match, enemy);
}
