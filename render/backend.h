#pragma once
// Where drawing goes. The OpenGL backend draws for real; the null backend
// draws nothing and can record every draw with its screen corners and
// colour, so that logic and placement can be tested without a window.

#include <vector>

struct Texture;

enum class RenderBackend { OpenGL, Null };

void SetRenderBackend(RenderBackend backend);
RenderBackend CurrentRenderBackend();

enum class DrawKind { Sprite, Stretched, Quad };

struct DrawRecord {
  DrawKind kind;
  const Texture* texture;
  // Screen corners of the drawn quad: the picture's top-left, top-right,
  // bottom-right and bottom-left, before the view projection.
  float x[4];
  float y[4];
  float red, green, blue, alpha;  // the draw colour in force
  // The horizontal band the draw is cut to, when one is set.
  bool clipped;
  float clipLeft, clipRight;
};

// Recording works with either backend.
void StartDrawRecording();
void StopDrawRecording();
const std::vector<DrawRecord>& RecordedDraws();
void ClearRecordedDraws();
bool DrawRecordingOn();
void RecordDraw(const DrawRecord& record);
