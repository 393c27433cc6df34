/*
 * Builds the rank line's texture from the shared rankPercent, then draws it scaled down and
 * centred.
 */
#include "frontend/rank_text.h"

#include <string>

#include "frontend/number_text.h"
#include "persistence/score_client.h"
#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"

Texture* RenderRankText(Font* font) {
  // An acquire load; a percent of 42 gives "Top 42% of all scores!".
  std::string text = "Top " + NumberToText(rankPercent.load(std::memory_order_acquire)) +
                     "% of all scores!";
  return RenderTextTexture(font, text.c_str(), TextColor{220, 220, 220, 220});
}

void DrawRankText(Texture* text, float x, float y) {
  text->scale = 0.6f;
  DrawSprite(text, x, y, 0.3f * float(text->width), 0.3f * float(text->height), 0.0f);
}
