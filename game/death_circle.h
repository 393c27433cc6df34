#pragma once
// The darkening overlay with a round hole that closes on the player's fall
// and opens at the start of a game.

struct Texture;

extern Texture* circleTexture;
extern Texture* circleBlackTexture;
extern float circleScale;
extern float circleFullScale;
extern bool circleClosing;
extern float circleX;
extern float circleY;
extern float circleDarkness;
extern float circleTargetDarkness;
extern float circleMinAlpha;

void LoadDeathCircle();
void UpdateDeathCircle(double seconds);
void DrawDeathCircle();
bool DeathCircleAtRest();
void CloseDeathCircle(float x, float y);
// Puts every value back to its start value; the pictures stay. For tests.
void ResetDeathCircle();
