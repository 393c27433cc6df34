#pragma once
// The window with its OpenGL view and the fixed GL state every drawing
// relies on.

// Sets the 1024x768x32 double-buffered OpenGL video mode (full screen unless
// told otherwise) and switches drawing to OpenGL. Stops the program when the
// mode cannot be set.
void OpenVideoMode(bool fullscreen);
// The fixed GL state every drawing relies on, and the window caption.
void SetupGlState();
void ClearFrame();
void SwapFrame();
