#include "render/texture_wrap.h"

#include <GL/gl.h>

// WebGL has no GL_CLAMP, and a texture left to repeat at a size that is not
// a power of two draws black there.
int TextureEdgeWrap() { return GL_CLAMP_TO_EDGE; }
