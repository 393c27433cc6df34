#pragma once
// The view offset that hard impacts shake.

extern float shakeMagnitude;
extern float shakeDecay;
extern float shakeTargetX;
extern float shakeTargetY;
extern float cameraX;
extern float cameraY;

void ShakeScreen(float magnitude, float decay);
void PickShakeTarget();
void UpdateShake(double seconds);
void ResetShake();  // everything back to 0
