#include "render/sprite.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

#include "render/backend.h"
#include "render/texture.h"

namespace {
float colour[4] = {1.0f, 1.0f, 1.0f, 1.0f};
float viewLeft = 0.0f, viewTop = 0.0f;
bool clipOn = false;
float clipLeft = 0.0f, clipRight = 0.0f;
bool plainDrawing = false;

// A scissor box in window pixels, GL's way up (y from the bottom), ends
// exclusive.
struct Box {
  int x0, y0, x1, y1;
  bool operator==(const Box&) const = default;
};
bool scissorOn = false;
Box scissorBox{0, 0, 0, 0};

// Puts the scissor test in the state a draw needs (none for no box),
// touching GL only where it changes.
void ApplyScissor(const Box* box) {
  if (box == nullptr) {
    if (scissorOn) glDisable(GL_SCISSOR_TEST);
    scissorOn = false;
    return;
  }
  if (!scissorOn) glEnable(GL_SCISSOR_TEST);
  scissorOn = true;
  if (*box == scissorBox) return;
  scissorBox = *box;
  glScissor(box->x0, box->y0, std::max(0, box->x1 - box->x0), std::max(0, box->y1 - box->y0));
}

// The band of SetDrawClip in window pixels (the view may be shifted by a
// shake); false when no band is set or drawing is plain.
bool BandBox(Box& box) {
  if (!clipOn || plainDrawing) return false;
  box = {int(std::floor(clipLeft - viewLeft)), 0, int(std::ceil(clipRight - viewLeft)), 768};
  return true;
}

void ApplyBand() {
  Box band;
  ApplyScissor(BandBox(band) ? &band : nullptr);
}

void ConsumeOneShots(Texture* texture) {
  texture->scale = 1.0f;
  texture->flipX = false;
  texture->flipY = false;
}

// Where the points of a placed picture land on screen: its origin point
// sits at (x, y), it is turned by angle degrees counter-clockwise on screen,
// then mirrored by the flips.
class Placement {
 public:
  Placement(const Texture* texture, float x, float y, float ox, float oy, float angle)
      : x_(x), y_(y), ox_(ox), oy_(oy) {
    double rad = angle * M_PI / 180.0;
    c_ = std::cos(rad);
    s_ = std::sin(rad);
    fx_ = texture->flipX ? -1.0 : 1.0;
    fy_ = texture->flipY ? -1.0 : 1.0;
  }
  // (px, py): a point of the quad as drawn, from its top-left corner.
  void Place(double px, double py, double& sx, double& sy) const {
    px -= ox_;
    py -= oy_;
    // Counter-clockwise on a y-down screen.
    sx = fx_ * (px * c_ + py * s_ + x_);
    sy = fy_ * (-px * s_ + py * c_ + y_);
  }

 private:
  double x_, y_, ox_, oy_, c_ = 1.0, s_ = 0.0, fx_ = 1.0, fy_ = 1.0;
};

// Screen corners of a w by h quad.
void PlacedCorners(const Placement& placement, float w, float h, DrawRecord& record) {
  const float local[4][2] = {{0, 0}, {w, 0}, {w, h}, {0, h}};
  for (int i = 0; i < 4; ++i) {
    double sx, sy;
    placement.Place(local[i][0], local[i][1], sx, sy);
    record.x[i] = float(sx);
    record.y[i] = float(sy);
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

// See-through pictures narrower than this are drawn in one piece.
constexpr uint32_t kPiecedPictureWidth = 256;

// The pieces a picture is drawn in, as cuts in texture coordinates. A big
// picture is drawn only over its columns that show anything (one texel
// wider each side, as far as linear filtering reaches), and, under an opaque
// colour, its opaque columns less one texel all round go without blending:
// the software renderer then skips the blend and whatever lies beneath. The
// pieces share their corners exactly, so together they cover the same pixels
// as the whole picture.
struct Pieces {
  int columnCuts = 0, rowCuts = 0;
  float u[4] = {}, t[4] = {};
  bool opaqueMiddle = false;  // the middle piece (column 1, row 1) needs no blending
};

Pieces PlanPieces(const Texture* texture) {
  Pieces p;
  const PictureSpans& spans = texture->spans;
  // Small see-through pictures go in one piece: cut, their edge pixels
  // could come out a step off, and VisibleBox trims their margins exactly.
  bool opaque = spans.opaqueLeft == 0 && spans.opaqueRight + 1 == texture->width;
  if (plainDrawing || !spans.measured || texture->height == 0 ||
      (texture->width < kPiecedPictureWidth && !opaque)) {
    p.u[0] = p.t[0] = 0.0f;
    p.u[1] = p.t[1] = 1.0f;
    p.columnCuts = p.rowCuts = 2;
    return p;
  }
  if (spans.visibleLeft > spans.visibleRight) return p;  // nothing shows
  float w = float(texture->width), h = float(texture->height);
  uint32_t first = spans.visibleLeft > 0 ? spans.visibleLeft - 1 : 0;
  uint32_t end = std::min(texture->width, spans.visibleRight + 2);
  p.u[p.columnCuts++] = float(first) / w;
  p.opaqueMiddle = colour[3] == 1.0f && texture->height > 2 &&
                   spans.opaqueLeft + 1 < spans.opaqueRight && spans.opaqueRight < texture->width;
  if (p.opaqueMiddle) {
    p.u[p.columnCuts++] = float(spans.opaqueLeft + 1) / w;
    p.u[p.columnCuts++] = float(spans.opaqueRight) / w;
  }
  p.u[p.columnCuts++] = float(end) / w;
  p.t[p.rowCuts++] = 0.0f;
  if (p.opaqueMiddle) {
    p.t[p.rowCuts++] = 1.0f / h;
    p.t[p.rowCuts++] = (h - 1.0f) / h;
  }
  p.t[p.rowCuts++] = 1.0f;
  return p;
}

// Emits the pieces as GL quads, the blended ones first; vertex(u, t) places a
// point of the picture.
template <typename Vertex>
void GlPieces(const Pieces& p, Vertex vertex) {
  auto piece = [&](int i, int j) {
    const int corners[4][2] = {{i, j}, {i + 1, j}, {i + 1, j + 1}, {i, j + 1}};
    for (const auto& c : corners) {
      glTexCoord2f(p.u[c[0]], p.t[c[1]]);
      vertex(p.u[c[0]], p.t[c[1]]);
    }
  };
  glBegin(GL_QUADS);
  for (int i = 0; i + 1 < p.columnCuts; ++i)
    for (int j = 0; j + 1 < p.rowCuts; ++j)
      if (!(p.opaqueMiddle && i == 1 && j == 1)) piece(i, j);
  glEnd();
  if (!p.opaqueMiddle) return;
  glDisable(GL_BLEND);
  glBegin(GL_QUADS);
  piece(1, 1);
  glEnd();
  glEnable(GL_BLEND);
}

// Exact at both ends, so a cut at 0 or 1 lands on the corner itself.
float Mix(float a, float b, float f) { return (1.0f - f) * a + f * b; }

// The window pixels that a placed picture's visible box can touch, cut to
// the band of SetDrawClip: the pixels outside it would sample only fully
// transparent texels and change nothing. Unlike cutting the quad into
// pieces, a scissor leaves the triangles, and so every pixel's texture
// coordinates, exactly as they were. False when it would cut nothing.
bool VisibleBox(const Texture* texture, const Placement& placement, float w, float h, Box& box) {
  const PictureSpans& spans = texture->spans;
  if (plainDrawing || !spans.measured || texture->width == 0 || texture->height == 0)
    return false;
  if (spans.visibleLeft > spans.visibleRight) {
    box = {0, 0, 0, 0};
    return true;
  }
  // The box one texel wider each side, as far as linear filtering reaches.
  double u0 = spans.visibleLeft > 0 ? spans.visibleLeft - 1 : 0;
  double u1 = std::min(texture->width, spans.visibleRight + 2);
  double t0 = spans.visibleTop > 0 ? spans.visibleTop - 1 : 0;
  double t1 = std::min(texture->height, spans.visibleBottom + 2);
  double sx = w / texture->width, sy = h / texture->height;
  const double local[4][2] = {{u0 * sx, t0 * sy}, {u1 * sx, t0 * sy}, {u1 * sx, t1 * sy},
                              {u0 * sx, t1 * sy}};
  double left = 1e30, right = -1e30, top = 1e30, bottom = -1e30;
  for (const auto& p : local) {
    double wx, wy;
    placement.Place(p[0], p[1], wx, wy);
    left = std::min(left, wx - viewLeft);
    right = std::max(right, wx - viewLeft);
    top = std::min(top, wy - viewTop);
    bottom = std::max(bottom, wy - viewTop);
  }
  if (!(left <= right && top <= bottom)) return false;  // not a number
  // A pixel of slack each side: float rounding in GL's own transform then
  // never puts a touched pixel outside.
  auto window = [](double v, int size) { return int(std::clamp(v, 0.0, double(size))); };
  box.x0 = window(std::floor(left) - 1.0, 1024);
  box.x1 = window(std::ceil(right) + 1.0, 1024);
  box.y0 = 768 - window(std::ceil(bottom) + 1.0, 768);
  box.y1 = 768 - window(std::floor(top) - 1.0, 768);
  Box band;
  if (BandBox(band)) {
    box.x0 = std::max(box.x0, band.x0);
    box.x1 = std::min(box.x1, band.x1);
  }
  return !(box == Box{0, 0, 1024, 768});  // the whole view: nothing to cut
}

void GlPlaced(const Texture* texture, float x, float y, float ox, float oy, float angle, float w,
              float h) {
  // The texture stays bound after the draw: a run of draws of one picture
  // (splinters, digits, water) then changes no texture state between them.
  // Bound first: a picture read at its first draw gets its spans here.
  BindTextureForDrawing(texture);
  Box box;
  if (VisibleBox(texture, Placement(texture, x, y, ox, oy, angle), w, h, box)) {
    if (box.x1 <= box.x0 || box.y1 <= box.y0) return;  // nothing of it shows
    ApplyScissor(&box);
  }
  Pieces pieces = PlanPieces(texture);
  glMatrixMode(GL_MODELVIEW);
  glPushMatrix();
  glLoadIdentity();
  glScalef(texture->flipX ? -1.0f : 1.0f, texture->flipY ? -1.0f : 1.0f, 1.0f);
  glTranslatef(x, y, 1.0f);
  glRotatef(angle, 0.0f, 0.0f, -1.0f);
  glTranslatef(-ox, -oy, 0.0f);
  GlPieces(pieces, [w, h](float u, float t) { glVertex3f(u * w, t * h, 0); });
  glPopMatrix();
  ApplyBand();
}

void Placed(DrawKind kind, Texture* texture, float x, float y, float ox, float oy, float angle,
            float w, float h) {
  if (DrawRecordingOn()) {
    DrawRecord record{};
    PlacedCorners(Placement(texture, x, y, ox, oy, angle), w, h, record);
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
    BindTextureForDrawing(texture);
    Pieces pieces = PlanPieces(texture);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();
    glScalef(texture->flipX ? -1.0f : 1.0f, texture->flipY ? -1.0f : 1.0f, 1.0f);
    GlPieces(pieces, [&](float u, float t) {
      glVertex3f(Mix(Mix(x1, x2, u), Mix(x4, x3, u), t), Mix(Mix(y1, y2, u), Mix(y4, y3, u), t), 1);
    });
    glPopMatrix();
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
  viewTop = top;
  if (CurrentRenderBackend() != RenderBackend::OpenGL) return;
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glOrtho(left, left + 1024.0, top + 768.0, top, -1.0, 1.0);
}

void SetDrawClip(float left, float right) {
  clipOn = true;
  clipLeft = std::floor(left);
  clipRight = std::ceil(right);
  if (CurrentRenderBackend() == RenderBackend::OpenGL) ApplyBand();
}

void ClearDrawClip() {
  clipOn = false;
  if (CurrentRenderBackend() == RenderBackend::OpenGL) ApplyScissor(nullptr);
}

void SetPlainDrawing(bool plain) { plainDrawing = plain; }
bool PlainDrawing() { return plainDrawing; }

void PrimeDrawing(Texture* texture) {
  SetDrawColor(1.0f, 1.0f, 1.0f, 1.0f);
  DrawStretched(texture, 0.0f, 2.0f, 0.0f, 2.0f, 0.0f, 0.0f, 0.0f);
}
