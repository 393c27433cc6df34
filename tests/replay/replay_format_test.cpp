// The replay file: steps come back as they went in, and every kind of bad
// file is refused with a reason.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "persistence/replay_files.h"
#include "replay/replay_format.h"
#include "replay/rules_version.h"

namespace {

std::vector<ReplayStep> SampleSteps() {
  std::vector<ReplayStep> steps;
  auto add = [&](uint32_t ms, uint8_t held, uint16_t pressed, int32_t x, int32_t y, int times) {
    for (int i = 0; i < times; ++i) steps.push_back({ms, {held, pressed, x, y}});
  };
  add(17, 0, 0, 0, 0, 3);                          // a run from the start values
  add(0, kHeldW | kHeldD, 0, 512, 400, 1000);      // a long run of empty steps
  add(16, kHeldA, kPressLeftButton, -20, 70000, 1);  // beyond the screen, both ways
  add(16, kHeldA, kPressLeftButton, -20, 70000, 2);  // the same press twice running
  add(1000, kHeldAll, kPressAll, 3, 2, 1);
  add(33, 0, kPressEscape, 3, 2, 1);
  // The gamepad and the help overlay: the sticks to both ends of their
  // travel, one at a time, and the state bits on and off again.
  GameInput pad{kHeldS, kPressPadStart | kPressPadLost, 3, 2, -32768, 32767, 0, 0, true, true};
  steps.push_back({17, pad});
  pad.pressed = kPressPadTrigger;
  pad.rightX = 32767;
  pad.rightY = -32768;
  steps.push_back({17, pad});
  steps.push_back({17, pad});
  pad = GameInput{0, kPressPadSouth | kPressPadShoulder, 3, 2, 0, 0, 16383, 0, false, false};
  steps.push_back({16, pad});
  return steps;
}

ReplayHeader SampleHeader(uint64_t updates) {
  ReplayHeader h;
  h.rulesVersion = kRulesVersion;
  h.generatorState = 0x0123456789ABCDEFull;
  h.tutorialPage = 7;
  h.startFlags = kStartFromBlack;
  h.updateCount = updates;
  h.finalScore = 42;
  h.finalChecksum = 0xFEEDFACECAFEBEEFull;
  return h;
}

std::string SampleFile() {
  ReplayStepWriter writer;
  std::vector<ReplayStep> steps = SampleSteps();
  for (const ReplayStep& s : steps) writer.Append(s);
  return EncodeReplay(SampleHeader(steps.size()), writer.Finish());
}

TEST(ReplayFormatTest, StepsAndHeaderComeBackAsTheyWentIn) {
  std::string problem;
  std::string bytes = SampleFile();
  std::optional<Replay> replay = DecodeReplay(bytes, problem);
  ASSERT_TRUE(replay) << problem;
  const ReplayHeader expected = SampleHeader(SampleSteps().size());
  EXPECT_EQ(replay->header.generatorState, expected.generatorState);
  EXPECT_EQ(replay->header.tutorialPage, 7);
  EXPECT_EQ(replay->header.startFlags, kStartFromBlack);
  EXPECT_EQ(replay->header.finalScore, 42);
  EXPECT_EQ(replay->header.finalChecksum, expected.finalChecksum);

  ReplayStepReader reader(replay->steps);
  ReplayStep step;
  for (const ReplayStep& want : SampleSteps()) {
    ASSERT_TRUE(reader.Next(step));
    EXPECT_EQ(step.ms, want.ms);
    EXPECT_EQ(step.input, want.input);
  }
  EXPECT_FALSE(reader.Next(step));
  EXPECT_EQ(reader.problem(), "");
  // The thousand empty steps take one record, not a thousand.
  EXPECT_LT(bytes.size(), 128u);
}

TEST(ReplayFormatTest, TheFormerFormatReadsAndAnUnknownOneIsRefused) {
  ReplayStepWriter writer;
  writer.Append({17, {kHeldW, kPressEscape, 512, 400}});
  writer.Append({16, {0, kPressLeftButton, 500, 380}});
  std::string body = EncodeReplay(SampleHeader(2), writer.Finish());
  body.resize(body.size() - 4);
  ASSERT_EQ(body[4], char(kReplayFormatVersion));
  // Format 1 wrote keyboard-and-mouse steps exactly as format 2 does.
  body[4] = 1;
  std::string problem;
  std::optional<Replay> old = DecodeReplay(SealReplay(body), problem);
  ASSERT_TRUE(old) << problem;
  ReplayStepReader reader(old->steps);
  ReplayStep step;
  ASSERT_TRUE(reader.Next(step));
  ASSERT_TRUE(reader.Next(step));
  EXPECT_EQ(step.input, (GameInput{0, kPressLeftButton, 500, 380}));
  for (char version : {'\x00', '\x03'}) {
    body[4] = version;
    EXPECT_FALSE(DecodeReplay(SealReplay(body), problem));
    EXPECT_NE(problem.find("format version " + std::to_string(int(version)) + " is not known"),
              std::string::npos)
        << problem;
  }
}

std::string Varint(uint64_t value) {
  std::string bytes;
  for (; value >= 0x80; value >>= 7) bytes.push_back(char((value & 0x7F) | 0x80));
  bytes.push_back(char(value));
  return bytes;
}

// A record of `updates` updates that only moves the pointer by (dx, dy).
std::string PointerRecord(uint64_t updates, uint64_t dx, uint64_t dy) {
  return Varint(((updates - 1) << 4) | 8) + Varint(dx) + Varint(dy);
}

// Records of `updates` updates of 0 ms, split in two by a pointer move.
std::string ZeroMsUpdates(uint64_t updates) {
  uint64_t first = updates / 2;
  return Varint(((first - 1) << 4) | 9) + Varint(0) + Varint(2) + Varint(0) +
         PointerRecord(updates - first, 2, 0);
}

TEST(ReplayFormatTest, BadFilesAreRefusedWithAReason) {
  std::string good = SampleFile();
  std::string absurdStep = "\x01";
  absurdStep += "\xE9\x07";  // a 1001 ms step
  struct Case {
    const char* name;
    std::string bytes;
    const char* reason;
  };
  ReplayHeader tooMany = SampleHeader(kMostReplayUpdates + 1);
  ReplayHeader otherRules = SampleHeader(1);
  otherRules.rulesVersion = kRulesVersion + 1;
  ReplayHeader moreThanSaid = SampleHeader(1);
  ReplayStepWriter two;
  two.Append({16, {}});
  two.Append({17, {}});
  std::string twoSteps = two.Finish();
  // A left stick's change of x (65535) that would take it past its end.
  const std::string stickPastItsEnd("\x02\x40\xFE\xFF\x07\x00", 6);
  std::vector<Case> cases = {
      {"empty", "", "empty"},
      {"truncated", good.substr(0, good.size() / 2), "damaged"},
      {"oversized", std::string(kMostReplayBytes + 1, 'B'), "too large"},
      {"wrong magic", "XXXX" + good.substr(4), "not a Brinebash replay"},
      {"absurd update count", EncodeReplay(tooMany, twoSteps), "update count is absurd"},
      {"absurd time step", EncodeReplay(SampleHeader(1), absurdStep), "longer than a second"},
      {"other rules", EncodeReplay(otherRules, twoSteps), "rules version"},
      {"more updates than said", EncodeReplay(moreThanSaid, twoSteps), "more updates"},
      {"fewer updates than said", EncodeReplay(SampleHeader(3), twoSteps), "fewer updates"},
      {"cut step", EncodeReplay(SampleHeader(1), "\x01"), "cut short"},
      {"stick out of range", EncodeReplay(SampleHeader(1), stickPastItsEnd), "out of range"},
      {"unknown presses", EncodeReplay(SampleHeader(1), "\x04\x80\x04"), "unknown presses"},
      // 50 million updates of 0 ms in one record: 39 bytes that took a
      // watcher's window for half a minute.
      {"all updates of 0 ms", EncodeReplay(SampleHeader(kMostReplayUpdates),
                                           Varint((kMostReplayUpdates - 1) << 4)),
       "0 ms in a row"},
      {"one 0 ms update too many in a row",
       EncodeReplay(SampleHeader(kMostZeroMsUpdatesInARow + 2),
                    ZeroMsUpdates(kMostZeroMsUpdatesInARow + 1) + "\x01\x10"),
       "0 ms in a row"},
      // At -1, a change of -2^63 overflows a sum of 64-bit numbers.
      {"pointer overflowing", EncodeReplay(SampleHeader(2), PointerRecord(1, 1, 0) +
                                                                PointerRecord(1, ~0ull, 0)),
       "leaves every screen"},
      {"pointer past its end", EncodeReplay(SampleHeader(1), PointerRecord(1, 0, 0x100000000ull)),
       "leaves every screen"},
      {"stick overflowing",
       EncodeReplay(SampleHeader(2), std::string("\x02\x40\x01\x00", 4) + "\x02\x40" +
                                         Varint(~0ull) + std::string(1, '\0')),
       "out of range"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(DecodeReplay(c.bytes, problem)) << c.name;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.name << ": " << problem;
  }
}

// A record of `updates` updates of `ms` each.
std::string TimedRecord(uint64_t updates, uint64_t ms) {
  return Varint(((updates - 1) << 4) | 1) + Varint(ms);
}

// The steps and how many updates they hold, for the table below.
struct Steps {
  std::string bytes;
  uint64_t updates = 0;

  Steps& Then(uint64_t count, uint64_t ms) {
    bytes += TimedRecord(count, ms);
    updates += count;
    return *this;
  }
  // Runs of the longest length of 0 ms updates, each followed by one
  // update of `ms`.
  Steps& LongestRunsEachThen(int runs, uint64_t ms) {
    for (int i = 0; i < runs; ++i) Then(kMostZeroMsUpdatesInARow, 0).Then(1, ms);
    return *this;
  }
  std::string File() const { return EncodeReplay(SampleHeader(updates), bytes); }
};

// Whatever a file asks for, it is refused by reading its records, before a
// single update is run, when it holds more updates than its time allows.
TEST(ReplayFormatTest, FilesThatWouldCostMoreThanTheirGameTimeAreRefusedUnplayed) {
  const uint64_t day = kMostReplayMs / 1000;
  struct Case {
    const char* name;
    Steps steps;
    const char* reason;  // nullptr: it reads
  };
  const Case cases[] = {
      // 7.2 s of real play, then the rest of 50 million updates of 0 ms.
      {"real play, then 0 ms updates",
       Steps().Then(450, 16).Then(kMostReplayUpdates - 1 - 450, 0), "0 ms in a row"},
      // Longest runs of 0 ms updates, each cut off by a millisecond.
      {"longest runs a millisecond apart", Steps().LongestRunsEachThen(3, 1),
       "more updates than its game time allows"},
      // Four whole frames and the start of a fifth, each spinning out its
      // last millisecond as long as the loop can, and a 0 ms update more.
      {"the longest run once a frame",
       Steps().LongestRunsEachThen(4, kShortestFrameMs).LongestRunsEachThen(1, 1), nullptr},
      {"one 0 ms update more than the frames allow",
       Steps().LongestRunsEachThen(4, kShortestFrameMs).LongestRunsEachThen(1, 1).Then(1, 0),
       "more updates than its game time allows"},
      {"a day of play", Steps().Then(day, 1000), nullptr},
      {"a second longer than a day", Steps().Then(day + 1, 1000), "absurdly long"},
      {"the most updates, each a millisecond", Steps().Then(kMostReplayUpdates, 1), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string problem;
    std::optional<Replay> replay = DecodeReplay(c.steps.File(), problem);
    if (c.reason == nullptr) {
      EXPECT_TRUE(replay) << problem;
    } else {
      EXPECT_FALSE(replay);
      EXPECT_NE(problem.find(c.reason), std::string::npos) << problem;
    }
  }
}

TEST(ReplayFormatTest, EveryFlippedByteIsCaught) {
  std::string good = SampleFile();
  for (size_t at = 0; at < good.size(); ++at) {
    for (uint8_t flip : {0x01, 0x80, 0xFF}) {
      std::string bad = good;
      bad[at] = char(uint8_t(bad[at]) ^ flip);
      std::string problem;
      EXPECT_FALSE(DecodeReplay(bad, problem)) << "byte " << at;
      EXPECT_FALSE(problem.empty());
      // Past the file's own checksum, the checks behind it must hold too:
      // a reason or a readable replay, never a crash.
      std::string resealed = SealReplay(bad.substr(0, bad.size() - 4));
      problem.clear();
      if (!DecodeReplay(resealed, problem)) {
        EXPECT_FALSE(problem.empty()) << "byte " << at;
      }
    }
  }
}

TEST(ReplayFilesTest, OnlyRegularFilesAreRead) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() / "bnb_replay_files";
  std::filesystem::create_directories(folder / "a-folder");
  {
    std::ofstream big(folder / "big", std::ios::binary);
    big << std::string(kMostReplayBytes + 1, 'B');
  }
  struct Case {
    std::string path;
    const char* reason;
  };
  std::vector<Case> cases = {
      {(folder / "a-folder").string(), "not a regular file"},
      {"/dev/zero", "not a regular file"},
      {(folder / "missing").string(), "cannot read"},
      {(folder / "big").string(), "too large"},
  };
  for (const Case& c : cases) {
    std::string problem;
    EXPECT_FALSE(ReadReplayFile(c.path, problem)) << c.path;
    EXPECT_NE(problem.find(c.reason), std::string::npos) << c.path << ": " << problem;
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
