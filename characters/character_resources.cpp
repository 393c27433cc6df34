#include <map>
#include <string>
#include <vector>

#include "characters/character.h"
#include "render/texture.h"
#include "shell/audio.h"

Sound* splashSound = nullptr;
Texture* shadowPicture = nullptr;
Texture* stunPicture = nullptr;

namespace {
// Never destroyed: the pictures live until the process ends.
std::map<std::string, Texture*>& PictureCache() {
  static auto* cache = new std::map<std::string, Texture*>();
  return *cache;
}

// The boarders' pictures, loaded with the rest so that the first boarder of a
// game does not wait for the disk.
const char* const kEnemyPictures[] = {
    "Resource/en_pirate.png",         "Resource/en_pirate_lfoot.png",
    "Resource/en_pirate_rfoot.png",   "Resource/en_pirate_shove1.png",
    "Resource/en_pirate_shove2.png",  "Resource/en_pirate_shove3.png",
    "Resource/en_captain.png",        "Resource/en_captain_lshoe.png",
    "Resource/en_captain_rshoe.png",  "Resource/en_captain_shove1.png",
    "Resource/en_captain_shove2.png", "Resource/en_captain_shove3.png",
    "Resource/shove_90.png",          "Resource/shove_360.png",
};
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

void LoadCharacterResources() {
  splashSound = LoadSound("Resource/sfx/splash.wav");
  SetSoundVolume(splashSound, 50);
  shadowPicture = LoadTexture("Resource/shadow.png");
  stunPicture = LoadTexture("Resource/aaaauugh.png");
  for (const char* path : kEnemyPictures) SharedPicture(path);
}
