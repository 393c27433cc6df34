/*
 * Shake state lives in globals: ShakeScreen raises the magnitude and picks a random target, and
 * UpdateShake decays the magnitude and moves the camera toward the target, picking a new one each
 * time it passes. Once the magnitude is below one, passing the target snaps the camera back to 0.
 * The drawn offset is the camera times shakeViewScale.
 */
#include "game/screen_shake.h"

#include <cmath>
#include <cstdint>

#include "exact_math/trig.h"
#include "shell/mathutil.h"
#include "shell/random.h"

float shakeMagnitude = 0.0f;
float shakeDecay = 0.0f;
float shakeTargetX = 0.0f;
float shakeTargetY = 0.0f;
float cameraX = 0.0f;
float cameraY = 0.0f;
float shakeViewScale = 1.0f;

float ShakenViewX() { return cameraX * shakeViewScale; }
float ShakenViewY() { return cameraY * shakeViewScale; }

void ResetShake() {
  shakeMagnitude = 0.0f;
  shakeDecay = 0.0f;
  shakeTargetX = 0.0f;
  shakeTargetY = 0.0f;
  cameraX = 0.0f;
  cameraY = 0.0f;
}

void ShakeScreen(float magnitude, float decay) {
  // A weaker shake never cuts a stronger one short.
  if (shakeMagnitude < magnitude) {
    shakeMagnitude = magnitude;
    shakeDecay = decay;
    PickShakeTarget();
  }
}

void PickShakeTarget() {
  int32_t whole = int32_t(shakeMagnitude);
  if (whole < 1) {
    // Below one pixel there is no radius to pick from (and nothing to take a
    // remainder by): aim at the centre.
    shakeTargetX = 0.0f;
    shakeTargetY = 0.0f;
    return;
  }
  // The target lies a random whole distance below the magnitude, at one of 1000 angle steps round
  // the circle: at magnitude 12.7, d is 0 to 11.
  int32_t d = Rand() % whole;
  float a = float(Rand() % 1000) * 6.2831853f / 1000.0f;
  shakeTargetX = ExactCos(a) * float(d);
  shakeTargetY = ExactSin(a) * float(d);
}

void UpdateShake(double seconds) {
  float t = float(seconds);
  // The magnitude falls by decay times 400 per second and may go below zero.
  if (shakeMagnitude > 0.0f) shakeMagnitude -= shakeDecay * 400.0f * t;

  if (cameraX == shakeTargetX && cameraY == shakeTargetY) return;

  // The offset's signs before the move; a change on either axis afterwards means the camera
  // reached or passed the target.
  int32_t sx = Sign(cameraX - shakeTargetX);
  int32_t sy = Sign(cameraY - shakeTargetY);
  // The speed is at least 10, times 20 per second: under magnitude 10 the camera moves 200 pixels
  // per second.
  float speed = shakeMagnitude < 10.0f ? 10.0f : shakeMagnitude;
  Vec2 dir = Unit({shakeTargetX - cameraX, shakeTargetY - cameraY});
  cameraX += speed * dir.x * 20.0f * t;
  cameraY += speed * dir.y * 20.0f * t;

  if (Sign(cameraX - shakeTargetX) != sx || Sign(cameraY - shakeTargetY) != sy) {
    if (shakeMagnitude >= 1.0f) {
      PickShakeTarget();
    } else {
      shakeTargetX = 0.0f;
      shakeTargetY = 0.0f;
      cameraX = 0.0f;
      cameraY = 0.0f;
    }
  }
}
