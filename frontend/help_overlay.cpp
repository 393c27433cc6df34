/*
 * Shows a help picture centred on the screen. UpdateHelpOverlay toggles it with F1 or closes it
 * with pause, choose or back, and tells its caller whether to ignore this frame's input.
 */
#include "frontend/help_overlay.h"

#include "render/sprite.h"
#include "render/texture.h"
#include "shell/controls.h"
#include "shell/input.h"
#include "shell/keys.h"

void LoadHelpOverlay(HelpOverlay& help) { help.picture = LoadTexture("Resource/help.png"); }

void UnloadHelpOverlay(HelpOverlay& help) {
  DestroyTexture(help.picture);
  help.picture = nullptr;
}

bool UpdateHelpOverlay(HelpOverlay& help) {
  bool wasShown = help.shown;
  // F1 is checked first, so when the overlay is shown F1 hides it, and other keys can only hide
  // it.
  if (KeyPressed(kKeyF1)) {
    help.shown = !help.shown;
  } else if (help.shown && (PausePressed() || MenuChoosePressed() || MenuBackPressed())) {
    help.shown = false;
  }
  // wasShown makes the frame that closes the overlay swallow its key as well.
  return wasShown || help.shown;
}

void DrawHelpOverlay(const HelpOverlay& help) {
  if (!help.shown) return;
  DrawSprite(help.picture, 512.0f, 384.0f, float(help.picture->width / 2),
             float(help.picture->height / 2), 0.0f);
}
