#pragma once
// The three ways a picture goes on screen, one textured quad each. Angles are
// in degrees, counter-clockwise on screen. Each draw consumes the texture's
// one-shot scale and flips.

struct Texture;

void DrawSprite(Texture* texture, float x, float y, float originX, float originY, float angle);
void DrawStretched(Texture* texture, float left, float right, float top, float bottom,
                   float originX, float originY, float angle);
void DrawQuad(Texture* texture, float x1, float y1, float x2, float y2, float x3, float y3,
              float x4, float y4);

// The colour that multiplies every following picture; callers that fade a
// picture set it just before the draw and put back opaque white after.
void SetDrawColor(float red, float green, float blue, float alpha);

// The view: 1024 by 768 logical pixels with the top-left corner at (left, top).
void SetViewProjection(float left, float top);

// Cuts the following draws to the band of view x from left to right (whole
// pixels), until ClearDrawClip. Lets a picture that something opaque will
// cover be drawn only where it shows, which saves the software renderer
// most of its work.
void SetDrawClip(float left, float right);
void ClearDrawClip();

// Draws every picture whole and blended, without the savings on
// pictures' empty margins and opaque middles and without the cuts of
// SetDrawClip, and without leaving out what an opaque cover hides; lets
// tests check that the savings change no pixel.
void SetPlainDrawing(bool plain);
bool PlainDrawing();

// Draws the picture once, two pixels square in the view's corner, as the
// game draws it. The software renderer compiles what a kind of draw needs
// the first time it meets it (a quarter of a second for the busy deck on a
// machine that has never run the game); drawing each picture while the menu
// idles moves that out of play. The pixels land in a frame that is cleared
// before it is shown.
void PrimeDrawing(Texture* texture);
