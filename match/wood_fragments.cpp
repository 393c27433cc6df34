/*
 * Throws a burst of 30 splinters from one point and moves them in straight lines until their one
 * second of life runs out. Each splinter takes three draws in a fixed order, so a burst always
 * takes 90 draws.
 */
#include "match/wood_fragments.h"

#include "match/random.h"

void SpawnWoodFragments(std::vector<WoodFragment>& fragments, Random& random, float x, float y,
                        float direction) {
  for (int i = 0; i < 30; ++i) {
    WoodFragment fragment{};
    // Speeds run from 100 to 599 px a second; the sign of direction sends the splinters left or
    // right.
    fragment.vx = float(random.Next() % 500 + 100) * direction;
    // From -150 to 147 in steps of 3.
    fragment.vy = float(random.Next() % 100) * 3.0f - 150.0f;
    fragment.picture = random.Next() % 3;
    fragment.x = x;
    fragment.y = y;
    // Splinters fly without turning.
    fragment.angle = 0.0f;
    fragment.spin = 0.0f;
    fragment.life = 1.0;
    fragment.lifeStart = 1.0;
    fragments.push_back(fragment);
  }
}

void UpdateWoodFragments(std::vector<WoodFragment>& fragments, double seconds) {
  float dtf = float(seconds);
  for (WoodFragment& fragment : fragments) {
    fragment.life -= seconds;
    fragment.x += fragment.vx * dtf;
    fragment.y += fragment.vy * dtf;
    fragment.angle += fragment.spin * dtf;
  }
  // One spent fragment leaves per update.
  for (auto it = fragments.begin(); it != fragments.end(); ++it) {
    // Below zero, not at zero: a fragment at exactly 0 stays one more update.
    if (it->life < 0.0) {
      fragments.erase(it);
      break;
    }
  }
}
