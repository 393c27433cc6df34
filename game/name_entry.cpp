/*
 * Drives the name prompt through the screen's textures: CreateNamePrompt renders the fixed
 * question once, BeginNameEntry clears the typed text and starts text input, UpdateNameEntry
 * re-renders the name only when the text changed, and FinishNameEntry stores the name and ends
 * input. DrawNameEntry covers the view in black and draws both pictures.
 */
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

void CreateNamePrompt(EngineScreen& screen) {
  screen.promptTexture =
      RenderTextTexture(screen.font, "Enter your name for highscores:", kPromptColor);
  screen.nameTexture = nullptr;
}

void BeginNameEntry(EngineScreen& screen) {
  ResetText();
  BeginTextEntry();
  RenderNameText(screen);
}

void RenderNameText(EngineScreen& screen) {
  // The new picture is rendered before the old one is destroyed and the pointer swapped, so
  // nameTexture never points at a destroyed texture.
  Texture* rendered = RenderTextTexture(screen.font, textInput, kNameColor);
  DestroyTexture(screen.nameTexture);
  screen.nameTexture = rendered;
}

PageChoice UpdateNameEntry(EngineScreen& screen) {
  if (KeyPressed(kKeyReturn) || KeyPressed(kKeyEscape)) {
    FinishNameEntry(screen);
    return PageChoice::NameDone;
  }
  if (textInputChanged) RenderNameText(screen);
  return PageChoice::None;
}

void FinishNameEntry(EngineScreen& screen) {
  // Escape is checked again here, so Escape stores an empty name while Return stores the typed
  // text; this must come before ResetText clears textInput.
  screen.files.profile.SetName(KeyPressed(kKeyEscape) ? "" : textInput);
  EndTextEntry();
  ResetText();
  RefreshStatsPage(screen.titleMenu, screen.files);
}

void DrawNameEntry(const EngineScreen& screen) {
  DrawStretched(screen.blackTexture, 0.0f, 1024.0f, 0.0f, 1024.0f, 0.0f, 0.0f, 0.0f);
  if (screen.promptTexture) DrawCentred(screen.promptTexture, 512.0f, 324.0f);
  if (screen.nameTexture) DrawCentred(screen.nameTexture, 512.0f, 384.0f);
}
