#include "game/engine_screen.h"

#include "render/sprite.h"

EngineScreen* gameScreen = nullptr;

EngineScreen::EngineScreen() { gameScreen = this; }

void EngineScreen::LoadContent() {}

void EngineScreen::Update(double) {}

void EngineScreen::HandleEvent(SDL_Event&) {}

void EngineScreen::Draw() { SetViewProjection(0.0f, 0.0f); }

void EngineScreen::UnloadContent() {}
