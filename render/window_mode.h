#pragma once
// F11 switches between the window and the full screen at any moment of the
// game; the key never reaches the screens or the input state.

union SDL_Event;

// SDL_PollEvent for the main loop, with F11 taken out and acted on.
bool PollGameEvent(SDL_Event* event);
