/*
 * Holds the chosen backend and the draw log as file-level state. RecordDraw appends only between
 * StartDrawRecording, which also empties the log, and StopDrawRecording.
 */
#include "render/backend.h"

namespace {
// Stays Null until SetRenderBackend is called.
RenderBackend backend = RenderBackend::Null;
bool recording = false;
std::vector<DrawRecord> records;
}  // namespace

void SetRenderBackend(RenderBackend b) { backend = b; }
RenderBackend CurrentRenderBackend() { return backend; }

void StartDrawRecording() {
  recording = true;
  records.clear();
}
void StopDrawRecording() { recording = false; }
const std::vector<DrawRecord>& RecordedDraws() { return records; }
void ClearRecordedDraws() { records.clear(); }
bool DrawRecordingOn() { return recording; }
void RecordDraw(const DrawRecord& record) {
  if (recording) records.push_back(record);
}
