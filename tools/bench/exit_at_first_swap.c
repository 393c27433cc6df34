/* Preloaded by tools/bench-startup into the game and into the bare start-up
 * program: the first buffer swap is shown, then the process ends at once, so
 * that the time from exec to exit is the time to the first frame. */

#include <GL/gl.h>
#include <dlfcn.h>
#include <unistd.h>

void SDL_GL_SwapBuffers(void) {
  void (*swap)(void) = (void (*)(void))dlsym(RTLD_NEXT, "SDL_GL_SwapBuffers");
  if (swap) swap();
  glFinish();
  _exit(0);
}
