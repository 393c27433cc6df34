/*
 * Runs a stack of screens it does not own. AddScreen loads a screen and queues it. UpdateScreens
 * walks from the top down, advances enter and exit transitions, and updates screens until one
 * stops updates below; then it moves the oldest queued screen onto the top. Events go top-down to
 * the first blocking screen. Drawing goes bottom-up and stops after the first screen that stops
 * drawing above. Each pass walks a copy, so removals during a pass leave the walk unchanged.
 */
#include "shell/screen_stack.h"

#include <algorithm>

void AddScreen(ScreenStack& stack, InvGameScreen* screen) {
  screen->LoadContent();
  stack.pendingScreens.push_back(screen);
}

void UpdateScreens(ScreenStack& stack, double seconds) {
  // Walk a copy: the pass runs over the stack as it was when it began, less
  // the screens that finish exiting during it.
  std::vector<InvGameScreen*> walk = stack.screens;
  bool blocked = false;
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
    InvGameScreen* screen = *it;
    // A finished exit is removed before it updates and before it can block. For example, with
    // transitionTime 0.5 and 0.2 s per pass, elapsed reaches 0.6 on the third pass.
    if (screen->isExiting) {
      screen->transitionElapsed += seconds;
      if (screen->transitionElapsed >= screen->transitionTime) {
        screen->isExiting = false;
        RemoveScreen(stack, screen);
        continue;
      }
    } else if (screen->isEntering) {
      screen->transitionElapsed += seconds;
      if (screen->transitionElapsed >= screen->transitionTime) screen->isEntering = false;
    }
    // A blocking screen still updates itself and only skips those below it. Transitions advance
    // even for blocked screens.
    if (!blocked) screen->Update(seconds);
    if (screen->stopsUpdateBelow) blocked = true;
  }
  // Only one queued screen joins per pass, so two added in one frame appear on consecutive passes.
  if (!stack.pendingScreens.empty()) {
    stack.screens.push_back(stack.pendingScreens.front());
    stack.pendingScreens.erase(stack.pendingScreens.begin());
  }
}

void DispatchEvent(ScreenStack& stack, SDL_Event& event) {
  std::vector<InvGameScreen*> walk = stack.screens;
  for (auto it = walk.rbegin(); it != walk.rend(); ++it) {
    (*it)->HandleEvent(event);
    if ((*it)->stopsUpdateBelow) break;
  }
}

void DrawScreens(ScreenStack& stack) {
  std::vector<InvGameScreen*> walk = stack.screens;
  for (InvGameScreen* screen : walk) {
    screen->Draw();
    if (screen->stopsDrawAbove) break;
  }
}

void RemoveScreen(ScreenStack& stack, InvGameScreen* screen) {
  screen->UnloadContent();
  stack.screens.erase(std::remove(stack.screens.begin(), stack.screens.end(), screen), stack.screens.end());
}

void ClearScreens(ScreenStack& stack) {
  std::vector<InvGameScreen*> walk = stack.screens;
  for (InvGameScreen* screen : walk) screen->UnloadContent();
  stack.screens.clear();
}
