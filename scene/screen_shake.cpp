#include "scene/screen_shake.h"

#include "match/shake.h"

float shakeViewScale = 1.0f;

float ShakenViewX(const Shake& shake) { return shake.cameraX * shakeViewScale; }
float ShakenViewY(const Shake& shake) { return shake.cameraY * shakeViewScale; }
