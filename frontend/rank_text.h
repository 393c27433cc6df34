#pragma once
// The rank line, "Top N% of all scores!", shared by the game-over screen and
// the statistics page.

struct Texture;
struct _TTF_Font;

// Renders the line for the current rankPercent in the given font; the
// caller owns the texture. Read rankPercent only once rankPending is clear.
Texture* RenderRankText(_TTF_Font* font);

// Draws a rank line at 0.6 of its size, centred on (x, y).
void DrawRankText(Texture* text, float x, float y);
