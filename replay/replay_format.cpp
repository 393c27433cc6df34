/*
 * Encodes and decodes replay files: a magic, a format byte, the header fields and the step
 * records, followed by a CRC-32 of everything before it. ReplayStepWriter merges equal consecutive
 * steps into runs. It writes each run as a tag varint plus only the fields that changed since the
 * run before. ReplayStepReader undoes this, keeping current_ as the running state so that absent
 * fields carry over. DecodeReplay checks the size, magic, CRC, format and header ranges, then
 * walks every step record before it hands the replay back.
 */
#include "replay/replay_format.h"

#include <zlib.h>

#include <cstring>
#include <limits>

#include "replay/rules_version.h"

namespace {
constexpr char kMagic[4] = {'B', 'B', 'R', 'P'};
constexpr size_t kCrcBytes = 4;

// What follows a step record's tag; its other bits give the run's length.
constexpr uint64_t kStepHasMs = 1 << 0;
constexpr uint64_t kStepHasHeld = 1 << 1;
constexpr uint64_t kStepHasPresses = 1 << 2;
constexpr uint64_t kStepHasPointer = 1 << 3;
// The tag is the run length minus one shifted left by these bits, combined with the flags. A run
// of 3 with a new time step and presses is 2 << 4 | 1 | 4 = 37.
constexpr int kStepFlagBits = 4;

// The held field's byte: the walking keys in its low bits, then the state the
// gamepad and the help overlay keep, then which sticks' changes follow it.
constexpr uint8_t kStateStickAims = 1 << 4;
constexpr uint8_t kStateHelpShown = 1 << 5;
constexpr uint8_t kStateLeftStick = 1 << 6;
constexpr uint8_t kStateRightStick = 1 << 7;

// The byte is built against the previous input, so the stick bits mark only sticks that moved.
// StateByte(previous, previous) never sets them, and FlushRun uses that as its baseline.
uint8_t StateByte(const GameInput& run, const GameInput& previous) {
  uint8_t state = run.held;
  if (run.stickAims) state |= kStateStickAims;
  if (run.helpShown) state |= kStateHelpShown;
  if (run.leftX != previous.leftX || run.leftY != previous.leftY) state |= kStateLeftStick;
  if (run.rightX != previous.rightX || run.rightY != previous.rightY) state |= kStateRightStick;
  return state;
}

// Seven bits go in each byte, lowest first, with the top bit set on every byte but the last. For
// example, 300 becomes 0xAC 0x02.
void AppendVarint(std::string& bytes, uint64_t value) {
  while (value >= 0x80) {
    bytes.push_back(char((value & 0x7F) | 0x80));
    value >>= 7;
  }
  bytes.push_back(char(value));
}

// Zigzag maps small signed changes to small unsigned ones (0→0, −1→1, 1→2, −2→3), so a small stick
// or pointer nudge fits in one varint byte.
uint64_t ZigZag(int64_t value) { return (uint64_t(value) << 1) ^ uint64_t(value >> 63); }
int64_t UnZigZag(uint64_t value) { return int64_t(value >> 1) ^ -int64_t(value & 1); }

// Moves a value by a recorded zigzag change; false, and the value kept, when
// the sum would leave the value's type (or overflow on the way).
template <typename T>
bool MoveBy(T& value, uint64_t change) {
  int64_t sum = 0;
  // The sum is taken in int64_t so a huge change is refused instead of wrapping, then checked
  // against T's own range. An int16_t stick at 32767 moved by +1 fails.
  if (__builtin_add_overflow(int64_t(value), UnZigZag(change), &sum)) return false;
  if (sum < std::numeric_limits<T>::min() || sum > std::numeric_limits<T>::max()) return false;
  value = T(sum);
  return true;
}

// Writes lowest byte first; FieldReader::Fixed reads it back the same way.
void AppendFixed(std::string& bytes, uint64_t value, int size) {
  for (int i = 0; i < size; ++i) bytes.push_back(char((value >> (8 * i)) & 0xFF));
}

uint32_t Crc32(std::string_view bytes) {
  return uint32_t(crc32(0L, reinterpret_cast<const Bytef*>(bytes.data()), uInt(bytes.size())));
}

// Reads fields off the front of a byte range, remembering the first problem.
class FieldReader {
 public:
  explicit FieldReader(std::string_view bytes, size_t at = 0) : bytes_(bytes), at_(at) {}

  bool Varint(uint64_t& value) {
    value = 0;
    for (int shift = 0; shift < 64; shift += 7) {
      if (at_ >= bytes_.size()) return false;
      uint8_t byte = uint8_t(bytes_[at_++]);
      // At shift 63 only bit 63 is left, so the tenth byte may be only 0 or 1; a continuation bit
      // there is refused too.
      if (shift == 63 && byte > 1) return false;  // more than 64 bits
      value |= uint64_t(byte & 0x7F) << shift;
      if ((byte & 0x80) == 0) return true;
    }
    return false;
  }

  bool Fixed(uint64_t& value, int size) {
    // Written as a subtraction from the remaining bytes, so a large size cannot overflow an
    // addition.
    if (bytes_.size() - at_ < size_t(size)) return false;
    value = 0;
    for (int i = size - 1; i >= 0; --i) value = (value << 8) | uint8_t(bytes_[at_ + size_t(i)]);
    at_ += size_t(size);
    return true;
  }

  bool AtEnd() const { return at_ >= bytes_.size(); }
  size_t at() const { return at_; }

 private:
  std::string_view bytes_;
  size_t at_;
};
}  // namespace

void ReplayStepWriter::Append(const ReplayStep& step) {
  // A step joins the open run only when both its time step and its whole input equal the run's.
  // Three identical 16 ms steps and then a press give a run of 3 and a new run of 1.
  if (runLength_ > 0 && step.ms == run_.ms && step.input == run_.input) {
    ++runLength_;
  } else {
    FlushRun();
    run_ = step;
    runLength_ = 1;
  }
  ++updates_;
}

void ReplayStepWriter::FlushRun() {
  if (runLength_ == 0) return;
  uint64_t flags = 0;
  // Each field is compared with the run written before, which the reader still holds in current_,
  // so unchanged fields cost no bytes.
  if (run_.ms != previous_.ms) flags |= kStepHasMs;
  uint8_t state = StateByte(run_.input, previous_.input);
  if (state != StateByte(previous_.input, previous_.input)) flags |= kStepHasHeld;
  // Presses are not carried over, because the reader clears them on every record, so a run with
  // presses always writes them.
  if (run_.input.pressed != 0) flags |= kStepHasPresses;
  bool moved = run_.input.pointerX != previous_.input.pointerX ||
               run_.input.pointerY != previous_.input.pointerY;
  if (moved) flags |= kStepHasPointer;
  // A run of 1 stores 0 in the length bits, so a lone step with nothing changed is the single byte
  // 0x00.
  AppendVarint(bytes_, ((runLength_ - 1) << kStepFlagBits) | flags);
  if (flags & kStepHasMs) AppendVarint(bytes_, run_.ms);
  if (flags & kStepHasHeld) {
    // The whole state byte is written once held keys, stick aim, help or a stick differ; stick
    // changes follow it only for the sticks it marks.
    bytes_.push_back(char(state));
    if (state & kStateLeftStick) {
      AppendVarint(bytes_, ZigZag(int64_t(run_.input.leftX) - previous_.input.leftX));
      AppendVarint(bytes_, ZigZag(int64_t(run_.input.leftY) - previous_.input.leftY));
    }
    if (state & kStateRightStick) {
      AppendVarint(bytes_, ZigZag(int64_t(run_.input.rightX) - previous_.input.rightX));
      AppendVarint(bytes_, ZigZag(int64_t(run_.input.rightY) - previous_.input.rightY));
    }
  }
  if (flags & kStepHasPresses) AppendVarint(bytes_, run_.input.pressed);
  if (moved) {
    AppendVarint(bytes_, ZigZag(int64_t(run_.input.pointerX) - previous_.input.pointerX));
    AppendVarint(bytes_, ZigZag(int64_t(run_.input.pointerY) - previous_.input.pointerY));
  }
  previous_ = run_;
  runLength_ = 0;
}

std::string ReplayStepWriter::Finish() {
  FlushRun();
  return bytes_;
}

bool ReplayStepReader::Next(ReplayStep& step) {
  if (left_ == 0 && !ReadRecord()) return false;
  --left_;
  step = current_;
  return true;
}

bool ReplayStepReader::NextRun(ReplayStep& step, uint64_t& updates) {
  if (left_ == 0 && !ReadRecord()) return false;
  // NextRun hands out what is left of the current record at once, so after some calls to Next it
  // answers only the remainder.
  updates = left_;
  left_ = 0;
  step = current_;
  return true;
}

bool ReplayStepReader::ReadRecord() {
  if (at_ >= bytes_.size()) return false;
  FieldReader in(bytes_, at_);
  auto fail = [&](const char* why) {
    problem_ = why;
    // Moving at_ to the end makes every later Next or NextRun return false, so a damaged stream
    // reads as ended; problem() tells the two cases apart.
    at_ = bytes_.size();
    return false;
  };
  uint64_t tag = 0;
  if (!in.Varint(tag)) return fail("a step record is cut short");
  uint64_t flags = tag & ((1u << kStepFlagBits) - 1);
  uint64_t repeats = tag >> kStepFlagBits;
  // repeats is the run length minus one, so one record may not claim kMostReplayUpdates updates or
  // more.
  if (repeats >= kMostReplayUpdates) return fail("a step record repeats absurdly often");
  // The time step carries over to later records until one of them sets it again.
  if (flags & kStepHasMs) {
    uint64_t ms = 0;
    if (!in.Varint(ms)) return fail("a time step is cut short");
    if (ms > kLongestRecordedStepMs) return fail("a time step is longer than a second");
    current_.ms = uint32_t(ms);
  }
  if (flags & kStepHasHeld) {
    uint64_t state = 0;
    if (!in.Fixed(state, 1)) return fail("held keys are cut short");
    GameInput& input = current_.input;
    // Only kHeldAll's bits become held keys. The stick axes keep their last values unless their
    // bit is set.
    input.held = uint8_t(state & kHeldAll);
    input.stickAims = (state & kStateStickAims) != 0;
    input.helpShown = (state & kStateHelpShown) != 0;
    // A stick's axes move by their change from the previous record.
    auto moveStick = [&](int16_t& x, int16_t& y) {
      uint64_t dx = 0, dy = 0;
      return in.Varint(dx) && in.Varint(dy) && MoveBy(x, dx) && MoveBy(y, dy);
    };
    if ((state & kStateLeftStick) && !moveStick(input.leftX, input.leftY))
      return fail("a left stick move is cut short or out of range");
    if ((state & kStateRightStick) && !moveStick(input.rightX, input.rightY))
      return fail("a right stick move is cut short or out of range");
  }
  // Presses last for one record: they are cleared here before the flag is looked at.
  current_.input.pressed = 0;
  if (flags & kStepHasPresses) {
    uint64_t pressed = 0;
    if (!in.Varint(pressed)) return fail("presses are cut short");
    // The writer leaves out a press field of 0, so a 0 here is refused like an unknown bit.
    if (pressed == 0 || (pressed & ~uint64_t(kPressAll))) return fail("unknown presses");
    current_.input.pressed = uint16_t(pressed);
  }
  if (flags & kStepHasPointer) {
    uint64_t dx = 0, dy = 0;
    if (!in.Varint(dx) || !in.Varint(dy)) return fail("a pointer move is cut short");
    if (!MoveBy(current_.input.pointerX, dx) || !MoveBy(current_.input.pointerY, dy))
      return fail("the pointer leaves every screen");
  }
  // Only a fully read record moves at_ and grants its repeats + 1 steps.
  at_ = in.at();
  left_ = repeats + 1;
  return true;
}

// The header order is: magic, format byte, rules varint, 8-byte generator state, tutorial page
// byte, start flags byte, update count varint, score varint and 8-byte checksum. DecodeReplay
// reads the fields in this same order.
std::string EncodeReplay(const ReplayHeader& header, const std::string& steps) {
  std::string bytes(kMagic, sizeof kMagic);
  bytes.push_back(char(kReplayFormatVersion));
  AppendVarint(bytes, header.rulesVersion);
  AppendFixed(bytes, header.generatorState, 8);
  bytes.push_back(char(header.tutorialPage));
  bytes.push_back(char(header.startFlags));
  AppendVarint(bytes, header.updateCount);
  // The score passes through uint32_t, so a negative score becomes a large varint, which
  // DecodeReplay refuses above INT32_MAX.
  AppendVarint(bytes, uint64_t(uint32_t(header.finalScore)));
  AppendFixed(bytes, header.finalChecksum, 8);
  bytes += steps;
  return SealReplay(std::move(bytes));
}

// The CRC covers everything before it, magic and header included, and is appended lowest byte
// first.
std::string SealReplay(std::string body) {
  AppendFixed(body, Crc32(body), int(kCrcBytes));
  return body;
}

std::optional<Replay> DecodeReplay(std::string_view bytes, std::string& problem) {
  auto fail = [&](std::string why) -> std::optional<Replay> {
    problem = std::move(why);
    return std::nullopt;
  };
  if (bytes.empty()) return fail("the file is empty");
  // The size cap comes before the CRC, so an oversized file costs no hashing.
  if (bytes.size() > kMostReplayBytes) return fail("the file is too large for a replay");
  // The shortest file that passes here is the magic, the format byte and the CRC; the header
  // fields are checked further on.
  if (bytes.size() < sizeof kMagic + 1 + kCrcBytes ||
      std::memcmp(bytes.data(), kMagic, sizeof kMagic) != 0)
    return fail("not a Brinebash replay");
  std::string_view body = bytes.substr(0, bytes.size() - kCrcBytes);
  uint64_t storedCrc = 0;
  // Reads the last four bytes of the whole file, which lie just past body.
  FieldReader(bytes, body.size()).Fixed(storedCrc, int(kCrcBytes));
  if (storedCrc != Crc32(body)) return fail("the file is damaged (its checksum does not match)");
  uint8_t format = uint8_t(body[sizeof kMagic]);
  // Format 1 is format 2 without the gamepad and help bits: it reads as is.
  if (format != kReplayFormatVersion && format != 1)
    return fail("replay format version " + std::to_string(format) + " is not known to this game");

  Replay replay;
  ReplayHeader& h = replay.header;
  FieldReader in(body, sizeof kMagic + 1);
  uint64_t rules = 0, page = 0, flags = 0, score = 0;
  if (!in.Varint(rules) || !in.Fixed(h.generatorState, 8) || !in.Fixed(page, 1) ||
      !in.Fixed(flags, 1) || !in.Varint(h.updateCount) || !in.Varint(score) ||
      !in.Fixed(h.finalChecksum, 8))
    return fail("the replay's header is cut short");
  if (rules != kRulesVersion)
    return fail("recorded with rules version " + std::to_string(rules) +
                ", but this game plays by rules version " + std::to_string(kRulesVersion));
  h.rulesVersion = uint32_t(rules);
  if (page > 7) return fail("the replay's tutorial page is out of range");
  if (flags & ~uint64_t(kStartWarningLit | kStartFromBlack))
    return fail("the replay's start flags are unknown");
  h.tutorialPage = uint8_t(page);
  h.startFlags = uint8_t(flags);
  if (h.updateCount == 0 || h.updateCount > kMostReplayUpdates)
    return fail("the replay's update count is absurd");
  if (score > uint64_t(INT32_MAX)) return fail("the replay's score is absurd");
  h.finalScore = int32_t(score);
  // The steps run from the end of the header to just before the CRC.
  replay.steps = std::string(body.substr(in.at()));

  // Every step must read, and they must add up to the count and a sane time,
  // with no more updates of 0 ms, in a row or in all, than a game loop can
  // give: all this before a single update is run, so that no file costs more
  // to refuse than reading it. Whole records at once: the sums stay far below
  // 2^64 (50 million updates of at most 1000 ms).
  ReplayStepReader reader(replay.steps);
  ReplayStep step;
  uint64_t updates = 0, ms = 0, zeroMs = 0, zeroMsInARow = 0, run = 0;
  while (reader.NextRun(step, run)) {
    updates += run;
    // Checked after every run, so a stream holding far more updates than its header stops at the
    // first run that overshoots.
    if (updates > h.updateCount) return fail("the replay holds more updates than it says");
    // A run of 60 updates of 16 ms adds 960 ms.
    ms += step.ms * run;
    if (ms > kMostReplayMs) return fail("the replay lasts absurdly long");
    if (step.ms == 0) zeroMs += run;
    // The count of 0 ms updates in a row keeps growing across consecutive runs of 0 ms and
    // restarts at the first run that has time.
    zeroMsInARow = step.ms == 0 ? zeroMsInARow + run : 0;
    if (zeroMsInARow > kMostZeroMsUpdatesInARow)
      return fail("the replay holds too many updates of 0 ms in a row");
  }
  // A damaged record ends the loop like a normal end; the reader's problem tells the two apart.
  if (!reader.problem().empty()) return fail("the replay's steps are damaged: " + reader.problem());
  if (updates != h.updateCount) return fail("the replay holds fewer updates than it says");
  // Zero-time updates are allowed only up to an amount worked out from the replay's total game
  // time.
  if (zeroMs > MostZeroMsUpdatesFor(ms))
    return fail("the replay holds more updates than its game time allows (" +
                std::to_string(zeroMs) + " of 0 ms in " + std::to_string(ms) + " ms)");
  return replay;
}
