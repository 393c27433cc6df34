/* Preloaded into the game by tools/bench-idle: turns clears, vertices and
 * buffer swaps into nothing, as on a graphics card whose drawing costs
 * nothing, so that what is left is the loop's own cost. */

#include <GL/gl.h>

void glClear(GLbitfield mask) { (void)mask; }
void glBegin(GLenum mode) { (void)mode; }
void glEnd(void) {}
void glVertex2f(GLfloat x, GLfloat y) { (void)x, (void)y; }
void glVertex3f(GLfloat x, GLfloat y, GLfloat z) { (void)x, (void)y, (void)z; }
void glTexCoord2f(GLfloat s, GLfloat t) { (void)s, (void)t; }
void glDrawArrays(GLenum mode, GLint first, GLsizei count) { (void)mode, (void)first, (void)count; }
void SDL_GL_SwapBuffers(void) {}
