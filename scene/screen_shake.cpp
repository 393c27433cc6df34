/*
 * Scales the shake's camera offset for drawing; 0.5 halves it.
 */
#include "scene/screen_shake.h"

#include "match/shake.h"

float ShakenViewX(const Shake& shake, float scale) { return shake.cameraX * scale; }
float ShakenViewY(const Shake& shake, float scale) { return shake.cameraY * scale; }
