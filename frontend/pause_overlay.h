#pragma once
// The dimmed scene with the pause picture, drawn while a game is paused.

struct Texture;

extern Texture* pausePicture;
extern Texture* pauseDimmingPicture;  // a black picture of its own

void LoadPauseOverlay();
void DrawPauseOverlay();
