/*
 * Loads and draws the short-lived marks on the deck: splinters and the arcs or rings a shove
 * leaves. Both fade by drawing with an opacity of life left over full life, then put the colour
 * back to opaque white.
 */
#include "scene/deck_marks_drawing.h"

#include "match/character.h"
#include "match/shove_marks.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "match/wood_fragments.h"

void LoadShoveMarkPictures(MarkPictures& pictures) {
  pictures.shove90 = LoadTexture("Resource/shove_90.png");
  pictures.shove360 = LoadTexture("Resource/shove_360.png");
}

void LoadWoodFragmentPictures(MarkPictures& pictures) {
  pictures.fragments[0] = LoadTexture("Resource/part/woodfrag1.png");
  pictures.fragments[1] = LoadTexture("Resource/part/woodfrag2.png");
  pictures.fragments[2] = LoadTexture("Resource/part/woodfrag3.png");
}

void UnloadMarkPictures(MarkPictures& p) {
  for (Texture* t : {p.fragments[0], p.fragments[1], p.fragments[2], p.shove90, p.shove360}) DestroyTexture(t);
  p = MarkPictures{};
}

void DrawWoodFragment(const MarkPictures& pictures, const WoodFragment& fragment) {
  if (fragment.life < 0.0) return;
  // fragment.picture indexes the three splinter pictures, so it must be 0, 1 or 2.
  Texture* picture = pictures.fragments[fragment.picture];
  SetDrawColor(1.0f, 1.0f, 1.0f, float(fragment.life / fragment.lifeStart));
  DrawSprite(picture, fragment.x, fragment.y, float(picture->width / 2),
             float(picture->height / 2), fragment.angle);
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
}

void DrawShoveMarks(const MarkPictures& pictures, const std::vector<ShoveMark>& marks) {
  for (const ShoveMark& mark : marks) {
    Texture* picture = mark.round ? pictures.shove360 : pictures.shove90;
    SetDrawColor(1.0f, 1.0f, 1.0f, float(mark.life / kShoveMarkLife));
    // Turns the mark's angle in radians into degrees counted from a quarter turn: an angle of 0
    // draws at 90 degrees, kHalfPi at 0.
    DrawSprite(picture, mark.x, mark.y, float(picture->width / 2), float(picture->height / 2),
               (kHalfPi - mark.angle) * 180.0f / kPi);
    SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
  }
}
