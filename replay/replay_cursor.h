#pragma once
// A recorded game watched like a video: a match of its own stepped through
// the recorded updates at a chosen speed, paused, or moved to any time.
// Every two seconds of game time it keeps a copy of the match with the
// reader's place, so that a seek steps only from the nearest copy before
// its target, and a seek may be stepped a bounded number of updates at a
// time. Whatever the path (playing, seeking back or forth, any speed), the
// match after the same recorded updates is the same: the recorded updates
// are always stepped whole and with their own time steps.

#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>
#include <vector>

#include "match/match.h"
#include "replay/replay_format.h"

// The speeds a watcher steps through, in quarters: 1/4, 1/2, 1, 2, 4 and 8.
constexpr int32_t kReplaySpeedQuarters[] = {1, 2, 4, 8, 16, 32};
constexpr int32_t kReplaySpeedCount = 6;
constexpr int32_t kNormalReplaySpeed = 2;  // the index of 1x
// Game time between the kept copies of the match, at first. A game that
// needs more than kMostReplayKeyframes of them keeps every other one, and
// twice the time between them from then on: the copies of any game, however
// long, fit in a bounded memory.
constexpr uint64_t kReplayKeyframeMs = 2000;
constexpr size_t kMostReplayKeyframes = 512;

class ReplayCursor {
 public:
  // The recording is kept inside: the reader reads from it.
  explicit ReplayCursor(Replay replay);
  ReplayCursor(const ReplayCursor&) = delete;
  ReplayCursor& operator=(const ReplayCursor&) = delete;

  const Match& match() const { return now_.match; }
  // Recorded updates run so far, and their game time.
  uint64_t updates() const { return now_.updates; }
  uint64_t timeMs() const { return now_.timeMs; }
  // The game time of the whole recording.
  uint64_t lengthMs() const { return lengthMs_; }
  // Every recorded update has run.
  bool AtEnd() const { return !now_.next; }

  // One recorded update; false at the end.
  bool StepOne(MatchEvents* events = nullptr);

  // After the last recorded update the match runs on with no input (the
  // circle closing on the fall) in the watcher's time; nothing is recorded
  // there, so a seek back leaves it. Only AtEnd().
  MatchEvents StepPastEnd(double seconds);

  // Plays `seconds` of the watcher's time at the current speed: the game
  // time owed grows by seconds times the speed, and recorded updates run
  // while the next fits in what is owed, at most `mostUpdates` of them.
  // `afterUpdate` (optional) sees what each update reported and its time
  // step in seconds. Owed time beyond `mostOwedMs` of the watcher's time is
  // dropped (a stall). Returns the updates run.
  uint64_t Play(double seconds, uint64_t mostUpdates, uint64_t mostOwedMs,
                const std::function<void(const MatchEvents&, double)>& afterUpdate = nullptr);

  // Moves to the state after every recorded update that ends at or before
  // `targetMs` (clamped to the recording): exactly what stepping from the
  // start reaches. Nothing is reported; the owed time is dropped.
  void SeekTo(uint64_t targetMs);
  // Seeks by a signed number of milliseconds from the current time.
  void SeekBy(int64_t deltaMs);

  // The same seeks in parts: starting one takes the place to step from at
  // once (the nearest kept copy, or the match as it stands), and
  // ContinueSeek steps towards the target at most `mostUpdates` updates a
  // call, the match showing how far it has come. Nothing plays meanwhile.
  void StartSeekTo(uint64_t targetMs);
  // From the target of a seek under way, else from the current time.
  void StartSeekBy(int64_t deltaMs);
  // Answers the updates stepped; the seek is over once Seeking() is false.
  uint64_t ContinueSeek(uint64_t mostUpdates);
  bool Seeking() const { return seekTarget_.has_value(); }

  bool paused() const { return paused_; }
  void SetPaused(bool paused);
  int32_t speedIndex() const { return speed_; }
  int32_t speedQuarters() const { return kReplaySpeedQuarters[speed_]; }
  // One step up or down the speeds; stays at the ends.
  void ChangeSpeed(int32_t direction);

  // Steps a match of its own ahead through the recording for at most
  // `mostUpdates` updates, keeping copies on the way, so that seeks past
  // where the watcher has been are as quick as the rest. Called a little
  // every frame; false once the whole recording has its copies.
  bool Index(uint64_t mostUpdates);
  // The kept copies so far, and the game time between them.
  size_t keyframes() const { return keyframes_.size(); }
  uint64_t keyframeMs() const { return keyframeMs_; }

 private:
  // A place in the recording: the match after some updates, with the
  // reader's place and the update it holds next.
  struct Place {
    Match match;
    ReplayStepReader reader;
    std::optional<ReplayStep> next;
    uint64_t updates = 0;
    uint64_t timeMs = 0;

    explicit Place(std::string_view steps) : reader(steps) {}
    void TakeNext();
    MatchEvents Step();
  };

  // Keeps a copy when the place is the first at or past the next multiple
  // of keyframeMs_, so the copies are the same whoever gets there.
  void KeepKeyframe(const Place& place);

  Replay replay_;
  Place now_;
  uint64_t lengthMs_ = 0;
  // Where a seek under way goes.
  std::optional<uint64_t> seekTarget_;
  // Game time owed to the watcher, in quarter microseconds.
  uint64_t owed_ = 0;
  bool paused_ = false;
  int32_t speed_ = kNormalReplaySpeed;
  // Keyframe k is the first state at or past k * keyframeMs_.
  std::vector<Place> keyframes_;
  uint64_t keyframeMs_ = kReplayKeyframeMs;
  // Runs ahead of the watcher, keeping copies, until the end.
  std::optional<Place> scout_;
  bool indexed_ = false;
};
