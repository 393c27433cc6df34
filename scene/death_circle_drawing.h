#pragma once
// How the death circle looks: the darkening around its hole, which deepens
// once after the start and can be held black while a game fades in from the
// title menu.

struct DeathCircle;
struct Texture;

struct CirclePictures {
  Texture* picture = nullptr;  // the soft edge of the hole
  Texture* black = nullptr;    // the bands around it
};

// The shading of the dark around the hole, kept by the game screen.
struct CircleShade {
  float darkness = 1.0f;
  float targetDarkness = 0.63f;
  float minAlpha = 0.0f;  // the least opacity of the dark, fading to 0

  // The shading's own course over the time of a step.
  void Update(double seconds);
};

void LoadDeathCirclePictures(CirclePictures& pictures);
void UnloadDeathCirclePictures(CirclePictures& pictures);
void DrawDeathCircle(const CirclePictures& pictures, const CircleShade& shade, const DeathCircle& circle);
