#pragma once
// Whole scripted games played headless with the real generator and whole
// millisecond steps, as the program's clock gives them, so that the recorder
// makes a replay of each. Used by the replay tests and by the tool that
// records the regression replays.

#include <cstdint>
#include <string>
#include <vector>

struct RecordedGameOptions {
  uint32_t seed = 1;
  // The time steps, in milliseconds, used in turn (17, 17, 16: 60 a second).
  std::vector<uint32_t> stepsMs = {17, 17, 16};
  // The scripted player walks off the deck once it has this score.
  int32_t leaveAtScore = 2;
  // Escape at these updates (counted from the first after the start).
  std::vector<uint32_t> escapeAt;
  // Ends the game by a walk off the deck after this many updates anyway.
  uint32_t mostUpdates = 200000;
  // Played against a best score of 0, so that a game that scores is a new
  // best and its fall keeps it as the best game; otherwise the best is out
  // of reach and the fall keeps it as the last game only.
  bool newBest = false;
  // Played on the gamepad instead of the keys and the mouse: the walk on the
  // left stick at half tilt, the aim on the right stick, shoves with the
  // trigger, Start instead of Escape. The pad is unplugged at padLostAt (and
  // plugged in again); F1 is pressed at helpAt.
  bool gamepad = false;
  std::vector<uint32_t> padLostAt = {};
  std::vector<uint32_t> helpAt = {};
};

struct RecordedGame {
  std::string replay;  // empty when no replay was made
  int32_t score = 0;
  uint64_t updates = 0;
  std::vector<uint64_t> checksums;  // after every update
  bool sawCaptain = false;
  bool sawCannonball = false;
  bool paused = false;
};

RecordedGame PlayRecordedGame(const RecordedGameOptions& options);

// The regression games whose replays live in tests/replay/data, NAME.bbr:
// short and long games, at 60 and at 12 steps a second, with pauses.
struct RegressionGame {
  const char* name;
  RecordedGameOptions options;
};
const std::vector<RegressionGame>& RegressionGames();
