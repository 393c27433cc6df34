#include "shell/screen_stack.h"

#include <algorithm>

std::vector<InvGameScreen*> screens;
std::vector<InvGameScreen*> pendingScreens;

void AddScreen(InvGameScreen* screen) {
  screen->LoadContent();
  pendingScreens.push_back(screen);
}

void UpdateScreens(double seconds) {
  // Walk a copy: the pass runs over the stack as it was when it began, less
  // the screens that finish exiting during it.
  std::vector<InvGameScreen*> walk = screens;
  bool blocked = false;
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
    InvGameScreen* screen = *it;
    if (screen->isExiting) {
      screen->transitionElapsed += seconds;
      if (screen->transitionElapsed >= screen->transitionTime) {
        screen->isExiting = false;
        RemoveScreen(screen);
        continue;
      }
    } else if (screen->isEntering) {
      screen->transitionElapsed += seconds;
      if (screen->transitionElapsed >= screen->transitionTime) screen->isEntering = false;
    }
    if (!blocked) screen->Update(seconds);
    if (screen->stopsUpdateBelow) blocked = true;
  }
  if (!pendingScreens.empty()) {
    screens.push_back(pendingScreens.front());
    pendingScreens.erase(pendingScreens.begin());
  }
}

void DispatchEvent(SDL_Event& event) {
  std::vector<InvGameScreen*> walk = screens;
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
    (*it)->HandleEvent(event);
    if ((*it)->stopsUpdateBelow) break;
  }
}

void DrawScreens() {
  std::vector<InvGameScreen*> walk = screens;
  for (InvGameScreen* screen : walk) {
    screen->Draw();
    if (screen->stopsDrawAbove) break;
  }
}

void RemoveScreen(InvGameScreen* screen) {
  screen->UnloadContent();
  screens.erase(std::remove(screens.begin(), screens.end(), screen), screens.end());
}

void ClearScreens() {
  std::vector<InvGameScreen*> walk = screens;
  for (InvGameScreen* screen : walk) screen->UnloadContent();
  screens.clear();
}

void ResetScreenStack() {
  screens.clear();
  pendingScreens.clear();
}
