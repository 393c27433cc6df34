/*
 * Adds shove marks with a full kShoveMarkLife and ages them. Marks stay in the order they were
 * pushed, so the list runs oldest first.
 */
#include "match/shove_marks.h"

#include <cstddef>

void AddShoveMark(std::vector<ShoveMark>& marks, bool round, float angle, float x, float y) {
  marks.push_back({round, angle, kShoveMarkLife, x, y});
}

void UpdateShoveMarks(std::vector<ShoveMark>& marks, double seconds) {
  for (ShoveMark& mark : marks) mark.life -= seconds;
  // One spent mark goes per update, the newest first.
  for (size_t i = marks.size(); i-- > 0;) {
    if (marks[i].life <= 0.0) {
      marks.erase(marks.begin() + std::ptrdiff_t(i));
      break;
    }
  }
}
