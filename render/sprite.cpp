#include "render/sprite.h"

#include <GL/gl.h>

#include <cmath>

#include "render/backend.h"
#include "render/texture.h"

namespace {
float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float viewLeft = 0.0f;
bool clipOn = false;
float clipLeft = 0.0f, clipRight = 0.0f;

void ConsumeOneShots(Texture* texture) {
  texture->scale = 1.0f;
  texture->flipX = false;
  texture->flipY = false;
}

// Screen corners of a w by h quad whose origin point sits at (x, y), turned
// by angle degrees counter-clockwise on screen, then mirrored by the flips.
void PlacedCorners(const Texture* texture, float x, float y, float ox, float oy, float angle,
                   float w, float h, DrawRecord& record) {
  const float local[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  double rad = angle * M_PI / 180.0;
  double c = std::cos(rad), s = std::sin(rad);
  for (int i = 0; i < 4; ++i) {
    double px = local[i][0] - ox, py = local[i][1] - oy;
    // Counter-clockwise on a y-down screen.
    double rx = px * c + py * s;
    double ry = -px * s + py * c;
    float sx = float(rx + x), sy = float(ry + y);
    record.x[i] = texture->flipX ? -sx : sx;
    record.y[i] = texture->flipY ? -sy : sy;
  }
}

void Record(DrawKind kind, const Texture* texture, DrawRecord& record) {
  record.kind = kind;
  record.texture = texture;
  record.red = colour[0];
  record.green = colour[1];
  record.blue = colour[2];
  record.alpha = colour[3];
  record.clipped = clipOn;
  record.clipLeft = clipLeft;
  record.clipRight = clipRight;
  RecordDraw(record);
}

void GlPlaced(const Texture* texture, float x, float y, float ox, float oy, float angle, float w,
              float h) {
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glBindTexture(GL_TEXTURE_2D, texture->glName);
  glScalef(texture->flipX ? -1.0f : 1.0f, texture->flipY ? -1.0f : 1.0f, 1.0f);
  glTranslatef(x, y, 1.0f);
  glRotatef(angle, 0.0f, 0.0f, -1.0f);
  glTranslatef(-ox, -oy, 0.0f);
  glBegin(GL_QUADS);
  glTexCoord2f(0, 0);
  glVertex3f(0, 0, 0);
  glTexCoord2f(1, 0);
  glVertex3f(w, 0, 0);
  glTexCoord2f(1, 1);
  glVertex3f(w, h, 0);
  glTexCoord2f(0, 1);
  glVertex3f(0, h, 0);
  glEnd();
  glPopMatrix();
  glBindTexture(GL_TEXTURE_2D, 0);
}

void Placed(DrawKind kind, Texture* texture, float x, float y, float ox, float oy, float angle,
            float w, float h) {
  if (DrawRecordingOn()) {
    DrawRecord record{};
    PlacedCorners(texture, x, y, ox, oy, angle, w, h, record);
    Record(kind, texture, record);
  }
  if (CurrentRenderBackend() == RenderBackend::OpenGL)
    GlPlaced(texture, x, y, ox, oy, angle, w, h);
  ConsumeOneShots(texture);
}
}  // namespace

void DrawSprite(Texture* texture, float x, float y, float originX, float originY, float angle) {
  float w = float(texture->width) * texture->scale;
  float h = float(texture->height) * texture->scale;
  Placed(DrawKind::Sprite, texture, x, y, originX, originY, angle, w, h);
}

void DrawStretched(Texture* texture, float left, float right, float top, float bottom,
                   float originX, float originY, float angle) {
  float w = (right - left) * texture->scale;
  float h = (bottom - top) * texture->scale;
  Placed(DrawKind::Stretched, texture, left, top, originX, originY, angle, w, h);
}

void DrawQuad(Texture* texture, float x1, float y1, float x2, float y2, float x3, float y3,
              float x4, float y4) {
  if (DrawRecordingOn()) {
    DrawRecord record{};
    const float xs[4] = {x1, x2, x3, x4}, ys[4] = {y1, y2, y3, y4};
    for (int i = 0; i < 4; ++i) {
      record.x[i] = texture->flipX ? -xs[i] : xs[i];
      record.y[i] = texture->flipY ? -ys[i] : ys[i];
    }
    Record(DrawKind::Quad, texture, record);
  }
  if (CurrentRenderBackend() == RenderBackend::OpenGL) {
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glBindTexture(GL_TEXTURE_2D, texture->glName);
    glScalef(texture->flipX ? -1.0f : 1.0f, texture->flipY ? -1.0f : 1.0f, 1.0f);
    glBegin(GL_QUADS);
    glTexCoord2f(0, 0);
    glVertex3f(x1, y1, 1);
    glTexCoord2f(1, 0);
    glVertex3f(x2, y2, 1);
    glTexCoord2f(1, 1);
    glVertex3f(x3, y3, 1);
    glTexCoord2f(0, 1);
    glVertex3f(x4, y4, 1);
    glEnd();
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  ConsumeOneShots(texture);
}

void SetDrawColor(float red, float green, float blue, float alpha) {
  colour[0] = red;
  colour[1] = green;
  colour[2] = blue;
  colour[3] = alpha;
  if (CurrentRenderBackend() == RenderBackend::OpenGL) glColor4f(red, green, blue, alpha);
}

void SetViewProjection(float left, float top) {
  viewLeft = left;
  if (CurrentRenderBackend() != RenderBackend::OpenGL) return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(left, left + 1024.0, top + 768.0, top, -1.0, 1.0);
}

void SetDrawClip(float left, float right) {
  clipOn = true;
  clipLeft = std::floor(left);
  clipRight = std::ceil(right);
  if (CurrentRenderBackend() != RenderBackend::OpenGL) return;
  // The scissor box is in window pixels; the view may be shifted by a shake.
  int x0 = int(std::floor(clipLeft - viewLeft));
  int x1 = int(std::ceil(clipRight - viewLeft));
  glEnable(GL_SCISSOR_TEST);
  glScissor(x0, 0, x1 > x0 ? x1 - x0 : 0, 768);
}

void ClearDrawClip() {
  clipOn = false;
  if (CurrentRenderBackend() == RenderBackend::OpenGL) glDisable(GL_SCISSOR_TEST);
}
