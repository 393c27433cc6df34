/*
 * Keeps the fading marks that shoves leave: AddShoveMark appends one with 0.15 seconds of life,
 * UpdateShoveMarks ages every mark and erases at most one spent mark per call, and DrawShoveMarks
 * draws each one with an opacity equal to the share of its life left.
 */
#include "characters/shove_marks.h"

#include <cstddef>

#include "characters/character.h"
#include "render/sprite.h"
#include "render/texture.h"

std::vector<ShoveMark> shoveMarks;

namespace {
constexpr double kMarkLife = 0.15;
}

void AddShoveMark(Texture* picture, float angle, float x, float y) {
  shoveMarks.push_back({picture, angle, kMarkLife, x, y});
}

void UpdateShoveMarks(double seconds) {
  for (ShoveMark& mark : shoveMarks) mark.life -= seconds;
  // One spent mark goes per update, the newest first.
  for (size_t i = shoveMarks.size(); i-- > 0;) {
    if (shoveMarks[i].life <= 0.0) {
      shoveMarks.erase(shoveMarks.begin() + std::ptrdiff_t(i));
      break;
    }
  }
}

void DrawShoveMarks() {
  for (const ShoveMark& mark : shoveMarks) {
    SetDrawColor(1.0f, 1.0f, 1.0f, float(mark.life / kMarkLife));
    DrawSprite(mark.picture, mark.x, mark.y, float(mark.picture->width / 2),
               float(mark.picture->height / 2), (kHalfPi - mark.angle) * 180.0f / kPi);
    SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
  }
}

void ResetShoveMarks() { shoveMarks.clear(); }
