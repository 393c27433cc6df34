// A replay as a server answered for it: watched when it decodes, and
// otherwise why, for the page's line, and one line naming the game and what
// went wrong.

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

// An answer as the download layer gives it.
Download Answer(bool completed, long status, std::string body, std::string error = "",
                bool tooLarge = false) {
  Download answer;
  answer.completed = completed;
  answer.status = status;
  answer.body = std::move(body);
  answer.error = std::move(error);
  answer.tooLarge = tooLarge;
  return answer;
}

TEST(DownloadedReplay, AGoodAnswerIsWatchedAndEveryOtherIsSaidInOneLine) {
  const std::string good = RecordingOfRules(kRulesVersion);
  using enum ReplayFailure;
  struct Case {
    const char* what;
    Download answer;
    ReplayFailure failure;  // None: watched
    std::string line;  // its start, when the rest is the decoder's
  };
  const Case cases[] = {
      {"a replay", Answer(true, 200, good), None, ""},
      {"no answer at all", Answer(false, 0, ""), Unreachable, ""},
      {"no connection", Answer(false, 0, "", "Connection refused"), Unreachable,
       "replay 7: Connection refused"},
      {"an unknown id", Answer(false, 404, ""), Missing, "replay 7: no such replay on the score server"},
      {"a game taken off", Answer(false, 410, ""), Missing, "replay 7: no such replay on the score server"},
      {"a server in trouble", Answer(false, 503, ""), Unreachable, "replay 7: the score server answered 503"},
      {"a transfer broken off", Answer(false, 200, "", "transfer closed"), CutOff, "replay 7: transfer closed"},
      {"too large", Answer(false, 200, "", "", true), Damaged,
       "replay 7: the answer is larger than a replay can be"},
      {"a download cut short", Answer(true, 200, good.substr(0, good.size() - 3)), Damaged, "replay 7: "},
      {"a damaged download", Answer(true, 200, std::string(good).replace(10, 1, "\x7f")), Damaged, "replay 7: "},
      {"other rules", Answer(true, 200, RecordingOfRules(kRulesVersion + 1)), OtherRules,
       "replay 7: recorded with rules version"},
  };
  for (const Case& c : cases) {
    const DownloadedReplay result = ReplayFromDownload("replay 7", c.answer);
    EXPECT_EQ(result.failure, c.failure) << c.what;
    EXPECT_EQ(result.replay.has_value(), c.failure == None) << c.what;
    if (c.failure == None) {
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
