/*
 * Keeps a global list of heap-allocated splinters: a spawn call adds a burst of 30 at a point,
 * each update moves and ages them all, draws fade each by its remaining life, and reset deletes
 * them all. LoadWoodFragments must run before any draw, which indexes its pictures.
 */
#include "world/wood_fragments.h"

#include "render/sprite.h"
#include "render/texture.h"
#include "shell/random.h"

Texture* woodFragmentPictures[3] = {};
std::vector<WoodFragment*>& woodFragments = *new std::vector<WoodFragment*>;

void LoadWoodFragments() {
  woodFragmentPictures[0] = LoadTexture("Resource/part/woodfrag1.png");
  woodFragmentPictures[1] = LoadTexture("Resource/part/woodfrag2.png");
  woodFragmentPictures[2] = LoadTexture("Resource/part/woodfrag3.png");
}

void SpawnWoodFragments(float x, float y, float direction) {
  for (int i = 0; i < 30; ++i) {
    WoodFragment* fragment = new WoodFragment{};
    // Speed 100 to 599, so the sign of direction picks the side they fly to.
    fragment->vx = float(Rand() % 500 + 100) * direction;
    // Rand() % 100 gives 0..99, so vy runs from -150 to 147 in steps of 3.
    fragment->vy = float(Rand() % 100) * 3.0f - 150.0f;
    fragment->picture = Rand() % 3;
    fragment->x = x;
    fragment->y = y;
    // Splinters fly without turning.
    fragment->angle = 0.0f;
    fragment->spin = 0.0f;
    fragment->life = 1.0;
    fragment->lifeStart = 1.0;
    woodFragments.push_back(fragment);
  }
}

void UpdateWoodFragments(double seconds) {
  float dtf = float(seconds);
  for (WoodFragment* fragment : woodFragments) {
    fragment->life -= seconds;
    fragment->x += fragment->vx * dtf;
    fragment->y += fragment->vy * dtf;
    fragment->angle += fragment->spin * dtf;
  }
  // One spent fragment leaves per update.
  for (auto it = woodFragments.begin(); it != woodFragments.end(); ++it) {
    if ((*it)->life < 0.0) {
      delete *it;
      // Erasing invalidates the iterator, so the loop must stop here.
      woodFragments.erase(it);
      break;
    }
  }
}

void DrawWoodFragment(const WoodFragment& fragment) {
  // Spent fragments still awaiting removal are skipped.
  if (fragment.life < 0.0) return;
  Texture* picture = woodFragmentPictures[fragment.picture];
  // Alpha is the remaining share of life, e.g. 0.25 of 1.0 gives 0.25.
  SetDrawColor(1.0f, 1.0f, 1.0f, float(fragment.life / fragment.lifeStart));
  DrawSprite(picture, fragment.x, fragment.y, float(picture->width / 2),
             float(picture->height / 2), fragment.angle);
  // Restores full opacity so later draws are not faded.
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void ResetWoodFragments() {
  for (WoodFragment* fragment : woodFragments) delete fragment;
  woodFragments.clear();
}
