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

extern float circleDarkness;
extern float circleTargetDarkness;
extern float circleMinAlpha;  // the least opacity of the dark, fading to 0

// Loads the pictures and puts the shading back to its start.
void LoadDeathCirclePictures(CirclePictures& pictures);
// The shading's own course over the time of a step.
void UpdateCircleShade(double seconds);
void DrawDeathCircle(const CirclePictures& pictures, const DeathCircle& circle);
// Puts the shading back to its start values; the pictures stay. For tests.
void ResetCircleShade();
