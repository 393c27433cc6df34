/*
 * Loads the tutorial pictures, frees them, and draws the one that the match's tutorialPage picks.
 */
#include "frontend/tutorial.h"

#include <string>

#include "render/sprite.h"
#include "render/texture.h"

void LoadTutorialPages(TutorialPages& pages) {
  for (int32_t i = 0; i < kTutorialPageCount; ++i) {
    // File numbers start at one, so index 0 reads tutorial1.png.
    std::string path = "Resource/tut/tutorial" + std::to_string(i + 1) + ".png";
    pages.pages[i] = LoadTexture(path.c_str());
  }
}

void UnloadTutorialPages(TutorialPages& pages) {
  for (Texture*& page : pages.pages) {
    DestroyTexture(page);
    page = nullptr;
  }
}

void DrawTutorialPage(const TutorialPages& pages, const Match& match) {
  // A page out of range, such as a negative one, draws nothing.
  if (match.tutorialPage >= 0 && match.tutorialPage < kTutorialPageCount)
    DrawSprite(pages.pages[match.tutorialPage], 0.0f, 165.0f, 0.0f, 0.0f, 0.0f);
}
