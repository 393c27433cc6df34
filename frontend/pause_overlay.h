#pragma once
// The dimmed scene with the pause picture, drawn while a game is paused.

struct Texture;

struct PauseOverlay {
  Texture* picture = nullptr;
  Texture* dimming = nullptr;  // a black picture of its own
};

void LoadPauseOverlay(PauseOverlay& pause);
void UnloadPauseOverlay(PauseOverlay& pause);
void DrawPauseOverlay(const PauseOverlay& pause);
