#pragma once
// The view offset that hard impacts shake.

extern float shakeMagnitude;
extern float shakeDecay;
extern float shakeTargetX;
extern float shakeTargetY;
extern float cameraX;
extern float cameraY;

// How much of the shake the view shows: 1 full, 0.5 half, 0 none. Only the
// drawn offset is scaled, so the shake's course and its random draws stay
// the same at every setting.
extern float shakeViewScale;
float ShakenViewX();
float ShakenViewY();

void ShakeScreen(float magnitude, float decay);
void PickShakeTarget();
void UpdateShake(double seconds);
// The shake's course back to 0; the view scale, the player's setting, stays.
void ResetShake();
