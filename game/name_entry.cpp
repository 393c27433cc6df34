#include "game/name_entry.h"

#include "frontend/title_menu.h"
#include "game/engine_screen.h"
#include "persistence/player_files.h"
#include "render/sprite.h"
#include "render/text.h"
#include "render/texture.h"
#include "shell/input.h"
#include "shell/keys.h"

namespace {
constexpr TextColor kPromptColor{180, 180, 180, 180};
constexpr TextColor kNameColor{255, 255, 255, 255};

void DrawCentred(Texture* texture, float x, float y) {
  DrawSprite(texture, x, y, float(texture->width / 2), float(texture->height / 2), 0.0f);
}
}  // namespace

void CreateNamePrompt() {
  gameScreen->promptTexture =
      RenderTextTexture(gameScreen->font, "Enter your name for highscores:", kPromptColor);
  gameScreen->nameTexture = nullptr;
}

void BeginNameEntry() {
  ResetText();
  BeginTextEntry();
  RenderNameText();
}

void RenderNameText() {
  Texture* rendered = RenderTextTexture(gameScreen->font, textInput, kNameColor);
  DestroyTexture(gameScreen->nameTexture);
  gameScreen->nameTexture = rendered;
}

PageChoice UpdateNameEntry() {
  if (KeyPressed(kKeyReturn) || KeyPressed(kKeyEscape)) {
    FinishNameEntry();
    return PageChoice::NameDone;
  }
  if (textInputChanged) RenderNameText();
  return PageChoice::None;
}

void FinishNameEntry() {
  gameScreen->files.profile.SetName(KeyPressed(kKeyEscape) ? "" : textInput);
  EndTextEntry();
  ResetText();
  RefreshStatsPage(gameScreen->titleMenu, gameScreen->files);
}

void DrawNameEntry() {
  DrawStretched(gameScreen->blackTexture, 0.0f, 1024.0f, 0.0f, 1024.0f, 0.0f, 0.0f, 0.0f);
  if (gameScreen->promptTexture) DrawCentred(gameScreen->promptTexture, 512.0f, 324.0f);
  if (gameScreen->nameTexture) DrawCentred(gameScreen->nameTexture, 512.0f, 384.0f);
}
