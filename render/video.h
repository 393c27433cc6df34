#pragma once
// The window with its OpenGL view and the fixed GL state every drawing
// relies on.

// Sets the 1024x768x32 double-buffered OpenGL video mode (full screen unless
// told otherwise) and switches drawing to OpenGL. Stops the program when the
// mode cannot be set.
void OpenVideoMode(bool fullscreen);
// SDL_image's PNG reader and SDL_ttf; false when the font library will not
// start.
bool StartPictureAndFontLibraries();
// Switches between the window and the full screen at the same size. On X11
// the OpenGL context, and with it every texture, survives the switch; the
// fixed GL state is set again.
void ToggleFullScreen();
bool FullScreen();
// The fixed GL state every drawing relies on, and the window caption.
void SetupGlState();
void ClearFrame();
void SwapFrame();
