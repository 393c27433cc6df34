// A board game's replay as the score server answered for it: watched when it
// decodes, and otherwise one line naming the game and what went wrong.

#include "persistence/downloaded_replay.h"

#include <gtest/gtest.h>

#include "persistence/url_download.h"
#include "replay/rules_version.h"

namespace {

// A short recording of the given rules: 30 updates of 16 ms, no input.
std::string RecordingOfRules(uint32_t rulesVersion) {
  ReplayStepWriter writer;
  for (int i = 0; i < 30; ++i) writer.Append(ReplayStep{16, {}});
  ReplayHeader header;
  header.rulesVersion = rulesVersion;
  header.generatorState = 0x1234;
  header.tutorialPage = 7;
  header.updateCount = writer.updates();
  return EncodeReplay(header, writer.Finish());
}

TEST(DownloadedReplay, AGoodAnswerIsWatchedAndEveryOtherIsSaidInOneLine) {
  const std::string good = RecordingOfRules(kRulesVersion);
  struct Case {
    const char* what;
    Download answer;
    bool watched;
    std::string line;  // its start, when the rest is the decoder's
  };
  const Case cases[] = {
      {"a replay", {true, 200, good}, true, ""},
      {"no answer at all", {false, 0, ""}, false, ""},
      {"an unknown id", {false, 404, ""}, false, "replay 7: no such replay on the score server"},
      {"a server in trouble", {false, 503, ""}, false, "replay 7: the score server answered 503"},
      {"a download cut short", {true, 200, good.substr(0, good.size() - 3)}, false, "replay 7: "},
      {"a damaged download", {true, 200, std::string(good).replace(10, 1, "\x7f")}, false, "replay 7: "},
      {"other rules", {true, 200, RecordingOfRules(kRulesVersion + 1)}, false,
       "replay 7: recorded with rules version"},
  };
  for (const Case& c : cases) {
    const DownloadedReplay result = ReplayFromDownload("7", c.answer);
    EXPECT_EQ(result.replay.has_value(), c.watched) << c.what;
    if (c.watched) {
      EXPECT_EQ(result.replay->header.generatorState, 0x1234u) << c.what;
      EXPECT_EQ(result.problem, "") << c.what;
    } else if (c.line.empty()) {
      EXPECT_EQ(result.problem, "") << c.what;
    } else {
      EXPECT_EQ(result.problem.rfind(c.line, 0), 0u) << c.what << ": " << result.problem;
      EXPECT_GT(result.problem.size(), 10u) << c.what;
      EXPECT_EQ(result.problem.find('\n'), std::string::npos) << c.what;
    }
  }
}

}  // namespace
