#pragma once
// The stack of screens. Events and updates go from the top down, drawing from
// the bottom up; new screens are loaded at once and join the stack at the end
// of an update pass, one per pass. The stack never destroys a screen.

#include <vector>

union SDL_Event;

class InvGameScreen {
 public:
  bool stopsUpdateBelow = true;
  bool stopsDrawAbove = true;
  double transitionTime = 0.0;
  bool isExiting = false;
  bool isEntering = true;
  double transitionElapsed = 0.0;

  virtual void LoadContent() = 0;
  virtual void Update(double seconds) = 0;
  virtual void HandleEvent(SDL_Event& event) = 0;
  virtual void Draw() = 0;
  virtual void UnloadContent() = 0;

 protected:
  ~InvGameScreen() = default;  // screens are never destroyed through the base
};

// One program's screens; the loop that runs them owns it.
struct ScreenStack {
  std::vector<InvGameScreen*> screens;         // bottom first
  std::vector<InvGameScreen*> pendingScreens;  // oldest first
};

void AddScreen(ScreenStack& stack, InvGameScreen* screen);
void UpdateScreens(ScreenStack& stack, double seconds);
void DispatchEvent(ScreenStack& stack, SDL_Event& event);
void DrawScreens(ScreenStack& stack);
void RemoveScreen(ScreenStack& stack, InvGameScreen* screen);
void ClearScreens(ScreenStack& stack);
