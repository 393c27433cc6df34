#pragma once
// How a texture's edges are sampled: clamped, so a picture's border never
// picks up its opposite side. Desktop GL and WebGL name it differently.

int TextureEdgeWrap();
