/*
 * Copies each replay step in order. After each of the first firstUpdates steps it appends
 * runLength copies with 0 ms and no presses, then takes the update count from the writer.
 */
#include "support/dense_replay.h"

Replay WithZeroMsRuns(const Replay& game, uint64_t firstUpdates, uint64_t runLength) {
  ReplayStepWriter writer;
  ReplayStepReader reader(game.steps);
  ReplayStep step;
  for (uint64_t i = 0; reader.Next(step); ++i) {
    writer.Append(step);
    if (i >= firstUpdates) continue;
    ReplayStep still = step;
    still.ms = 0;
    still.input.pressed = 0;
    for (uint64_t j = 0; j < runLength; ++j) writer.Append(still);
  }
  Replay dense = game;
  dense.header.updateCount = writer.updates();
  dense.steps = writer.Finish();
  return dense;
}
