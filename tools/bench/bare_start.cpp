// The least a program like the game does before its first frame: SDL, the
// full-screen 1024x768 OpenGL view, SDL_image, SDL_ttf and the mixer, then
// one cleared frame. tools/bench-startup sets the game's start-up beside it.

#include <GL/gl.h>
#include <SDL/SDL.h>
#include <SDL/SDL_image.h>
#include <SDL/SDL_mixer.h>
#include <SDL/SDL_ttf.h>

int main(int, char**) {
  if (SDL_Init(SDL_INIT_EVERYTHING) < 0) return 1;
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);  // as the game asks
  if (!SDL_SetVideoMode(1024, 768, 32, SDL_OPENGL | SDL_FULLSCREEN)) return 1;
  IMG_Init(IMG_INIT_PNG);
  if (TTF_Init() < 0) return 1;
  Mix_Init(8);
  if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) < 0) return 1;
  glClearColor(6.0f / 255.0f, 53.0f / 255.0f, 81.0f / 255.0f, 0.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  SDL_GL_SwapBuffers();
  Mix_CloseAudio();
  SDL_Quit();
  return 0;
}
