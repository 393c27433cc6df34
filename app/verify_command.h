#pragma once
// `brinebash --verify FILE`: replays a recorded game without a window and
// says whether it ends with the recorded score and state.

// Prints what it found; answers the exit status: 0 when the score and the
// final checksum match, 1 when they do not, 2 when the file cannot be read
// or replayed by this game.
int RunVerifyCommand(const char* path);
