#pragma once
// The help overlay: F1 shows the keys and the gamepad buttons; F1 again,
// Escape, Return, Start or a face button hides it.

struct Texture;

struct HelpOverlay {
  bool shown = false;
  Texture* picture = nullptr;
};

void LoadHelpOverlay(HelpOverlay& help);
void UnloadHelpOverlay(HelpOverlay& help);
// Answers whether the overlay took this frame's keys (it was up, or F1
// brought it up), so that nothing beneath it acts on them.
bool UpdateHelpOverlay(HelpOverlay& help);
// Drawn without the screen shake; needs a projection at rest.
void DrawHelpOverlay(const HelpOverlay& help);
