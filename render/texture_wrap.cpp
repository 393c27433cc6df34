/*
 * Desktop GL's clamped edge sampling for textures.
 */
#include "render/texture_wrap.h"

#include <GL/gl.h>

int TextureEdgeWrap() { return GL_CLAMP; }
