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

extern std::vector<InvGameScreen*> screens;         // bottom first
extern std::vector<InvGameScreen*> pendingScreens;  // oldest first

void AddScreen(InvGameScreen* screen);
void UpdateScreens(double seconds);
void DispatchEvent(SDL_Event& event);
void DrawScreens();
void RemoveScreen(InvGameScreen* screen);
void ClearScreens();

// Forgets every screen without unloading it; for tests.
void ResetScreenStack();
