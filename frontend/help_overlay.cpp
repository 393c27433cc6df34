#include "frontend/help_overlay.h"

#include "render/sprite.h"
#include "render/texture.h"
#include "shell/controls.h"
#include "shell/input.h"
#include "shell/keys.h"

bool helpShown = false;
Texture* helpPicture = nullptr;

void LoadHelpOverlay() { helpPicture = LoadTexture("Resource/help.png"); }

bool UpdateHelpOverlay() {
  bool wasShown = helpShown;
  if (KeyPressed(kKeyF1)) {
    helpShown = !helpShown;
  } else if (helpShown && (PausePressed() || MenuChoosePressed() || MenuBackPressed())) {
    helpShown = false;
  }
  return wasShown || helpShown;
}

void DrawHelpOverlay() {
  if (!helpShown) return;
  DrawSprite(helpPicture, 512.0f, 384.0f, float(helpPicture->width / 2),
             float(helpPicture->height / 2), 0.0f);
}
