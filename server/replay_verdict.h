#pragma once
// Whether an uploaded replay earns its score: it decodes under the caps of the
// replay reader, starts from the ticket's generator state, lasts as long as
// the time between ticket and upload allows, and replays, within a CPU budget,
// to its recorded score and final state.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// The game time that fits `elapsedSeconds` between a ticket's issue and the
// upload. A game cannot take less wall time than game time (one played or
// computed faster than the clock: the 2 s allow for the whole-second issue
// time and clocks of servers a little apart), and an honest game spends at
// most a fade, the fall, the network and some pausing beyond its game time:
// 45 s and a quarter of the game. A game played on a clock slowed to half
// speed takes twice its game time, past this bound once it lasts a minute.
bool PlausibleGameTime(uint64_t gameMs, int64_t elapsedSeconds);

// The most bytes a replay of `gameMs` of game time may take: 16 KiB, and
// 4 KiB for every second. Real games take 150 to 190 bytes a second at 60
// frames a second (the 3.5-minute regression game 38 KB); a gamepad whose two
// sticks and the mouse all move every frame would take about 1.3 KB. A game
// padded with records that change nothing is refused before it is replayed.
constexpr size_t kReplayBytesBase = 16 * 1024;
constexpr size_t kReplayBytesPerSecond = 4 * 1024;
bool ReplaySizeFits(size_t bytes, uint64_t gameMs);

// CPU time one replay may take on a verifier thread before it is stopped,
// by the game time it claims: many times what a real game of that length
// costs, and never less than a floor. A file that packs far more updates
// into its time than a game records is stopped at the cost of a real game.
double VerifyCpuSeconds(uint64_t gameMs);

struct ReplayVerdict {
  bool verified = false;
  bool interrupted = false;  // given up as the server stops: no verdict on the game
  int32_t score = 0;
  std::string reason;  // why not, in words for "refused: ..."
};

// `stopAsked`, when given, is asked with the budget while the replay runs;
// true gives up at once with an interrupted verdict. `cpuSeconds` below 0:
// VerifyCpuSeconds of the game's time.
ReplayVerdict JudgeReplay(const std::string& bytes, uint64_t ticketState, int64_t elapsedSeconds,
                          const std::function<bool()>& stopAsked = nullptr,
                          double cpuSeconds = -1);

// The sum of the steps' milliseconds, or nothing when the steps do not read.
std::optional<uint64_t> ReplayGameMs(const std::string& steps);
