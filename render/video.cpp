/*
 * Opens the SDL OpenGL window and sets the fixed GL state that drawing assumes. The window surface
 * and the full-screen flag are kept here, so ToggleFullScreen can reopen the mode the other way
 * and then set that state again.
 */
#include "render/video.h"

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <SDL/SDL_ttf.h>

#include "render/backend.h"
#include "shell/check.h"
#include "shell/start_failure.h"

namespace {
SDL_Surface* windowSurface = nullptr;
bool fullScreen = false;
}

void OpenVideoMode(bool fullscreen) {
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  // Pictures are drawn in order, never depth-tested: a depth buffer would
  // only cost its clearing every frame.
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
  Uint32 flags = SDL_OPENGL | (fullscreen ? SDL_FULLSCREEN : 0);
  SDL_Surface* surface = SDL_SetVideoMode(1024, 768, 32, flags);
  // A mode that cannot be set is explained to the player first; the check that follows then stops
  // the program.
  if (surface == NULL) ExplainStartFailure(StartStep::VideoMode);
  BB_CHECK_AT(surface != NULL, "main", __LINE__);
  windowSurface = surface;
  fullScreen = fullscreen;
  SetRenderBackend(RenderBackend::OpenGL);
}

bool StartPictureAndFontLibraries() {
  IMG_Init(IMG_INIT_PNG);
  return TTF_Init() >= 0;
}

void ToggleFullScreen() {
  OpenVideoMode(!fullScreen);
  SetupGlState();
}

bool FullScreen() { return fullScreen; }

void SetupGlState() {
  glEnable(GL_TEXTURE_2D);
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glClearColor(6.0f / 255.0f, 53.0f / 255.0f, 81.0f / 255.0f, 0.0f);
  glViewport(0, 0, 1024, 768);
  glClear(GL_COLOR_BUFFER_BIT);
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  // The top is 0 and the bottom 768, so y grows downwards like screen pixels, and one unit is one
  // pixel at this viewport.
  glOrtho(0.0, 1024.0, 768.0, 0.0, -1.0, 1.0);
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();

  SDL_WM_SetCaption("Brinebash", "");
}

void ClearFrame() { glClear(GL_COLOR_BUFFER_BIT); }
void SwapFrame() { SDL_GL_SwapBuffers(); }
