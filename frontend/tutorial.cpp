#include "frontend/tutorial.h"

#include <string>

#include "game/engine_screen.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "shell/controls.h"
#include "shell/input.h"
#include "shell/keys.h"

int32_t tutorialPage = kTutorialPageCount;
Texture* tutorialPages[kTutorialPageCount] = {};

void LoadTutorialPages() {
  for (int32_t i = 0; i < kTutorialPageCount; ++i) {
    std::string path = "Resource/tut/tutorial" + std::to_string(i + 1) + ".png";
    tutorialPages[i] = LoadTexture(path.c_str());
  }
  tutorialPage = kTutorialPageCount;
}

bool TurnTutorialPage() {
  GameState state = gameScreen->state;
  bool pageShown = tutorialPage < kTutorialPageCount &&
                   (state == Playing || state == Paused || state == GameOver);
  if (pageShown && (MenuChoosePressed() || MouseButtonPressed(kMouseLeft)))
    tutorialPage += 1;
  return tutorialPage >= kTutorialPageCount;
}

void DrawTutorialPage() {
  if (tutorialPage >= 0 && tutorialPage < kTutorialPageCount)
    DrawSprite(tutorialPages[tutorialPage], 0.0f, 165.0f, 0.0f, 0.0f, 0.0f);
}
