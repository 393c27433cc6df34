#pragma once
// The one screen of the program: it owns a game and decides by its state what
// is updated and drawn, and in which order.

#include "shell/screen_stack.h"

class EngineScreen : public InvGameScreen {
 public:
  EngineScreen();
  void LoadContent() override;
  void Update(double seconds) override;
  void HandleEvent(SDL_Event& event) override;
  void Draw() override;
  void UnloadContent() override;
};

extern EngineScreen* gameScreen;
