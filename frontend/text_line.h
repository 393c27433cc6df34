#pragma once
// A line of text kept as a texture and rendered again only when its text
// changes, for texts that change now and then and are drawn every frame.

#include <string>

#include "render/text.h"
#include "render/texture.h"

struct TextLine {
  std::string text;
  Texture* texture = nullptr;

  Texture* Show(Font* font, const std::string& wanted, TextColor color = {245, 230, 194, 255}) {
    if (texture && wanted == text) return texture;
    DestroyTexture(texture);
    text = wanted;
    texture = RenderTextTexture(font, text.c_str(), color);
    return texture;
  }
  void Clear() {
    DestroyTexture(texture);
    texture = nullptr;
    text.clear();
  }
};
