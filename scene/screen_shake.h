#pragma once
// How much of a match's shake the view shows.

struct Shake;

// scale is 1 full, 0.5 half, 0 none. Only the drawn offset is scaled, so the
// shake's course and its random draws stay the same at every setting.
float ShakenViewX(const Shake& shake, float scale);
float ShakenViewY(const Shake& shake, float scale);
