/*
 * Tests the helpers under the score client without any network: percent-encoding of names,
 * building the submission and rank-query URLs, reading the server address from the environment,
 * and turning a rank page into a percentage.
 */
#include <gtest/gtest.h>

#include <climits>

#include "persistence/percent_encoding.h"
#include "persistence/persistence_fixture.h"
#include "persistence/rank_answer.h"
#include "persistence/score_server.h"

namespace {

// Hex digits come out in upper case, and every other byte, including NUL and each byte of a UTF-8
// sequence, is encoded on its own, so "é" (C3 A9) becomes "%C3%A9".
TEST(PercentEncodingTest, KeepsOnlyUnreservedBytes) {
  struct Case {
    std::string text;
    const char* encoded;
  };
  const Case cases[] = {
      {"AZaz09-._~", "AZaz09-._~"},
      {"&= #%+", "%26%3D%20%23%25%2B"},
      {"[Anonymous]", "%5BAnonymous%5D"},
      {"a/b?c", "a%2Fb%3Fc"},
      {std::string("\0\x7f\xc3\xa9\xff", 5), "%00%7F%C3%A9%FF"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(PercentEncode(c.text), c.encoded);
}

// The name goes through the same encoding, and the score is written as signed decimal, as
// INT32_MAX and INT32_MIN show.
TEST(ScoreRequestTest, UrlsCarryTheEncodedNameAndTheScoreInDecimal) {
  EXPECT_EQ(SubmissionUrl("http://h:1", "A&s=9 #%+", 42),
            "http://h:1/projects/hscore_submit.php?game=brinebash&n=A%26s%3D9%20%23%25%2B&s=42");
  EXPECT_EQ(SubmissionUrl("http://h", "x", INT32_MAX),
            "http://h/projects/hscore_submit.php?game=brinebash&n=x&s=2147483647");
  EXPECT_EQ(RankQueryUrl("http://h", 0), "http://h/projects/hscore_getrank.php?game=brinebash&score=0");
  EXPECT_EQ(RankQueryUrl("http://h", INT32_MIN), "http://h/projects/hscore_getrank.php?game=brinebash&score=-2147483648");
}

using ScoreServerSettingTest = PersistenceTest;

// An unset and an empty variable both give the local default; trailing slashes are cut so the
// routes can follow directly.
TEST_F(ScoreServerSettingTest, ComesFromTheEnvironmentWithALocalDefault) {
  SetEnv("BRINEBASH_SCORE_SERVER", nullptr);
  EXPECT_EQ(ScoreServerAddress(), "http://127.0.0.1:8765");
  SetEnv("BRINEBASH_SCORE_SERVER", "");
  EXPECT_EQ(ScoreServerAddress(), "http://127.0.0.1:8765");
  SetEnv("BRINEBASH_SCORE_SERVER", "https://scores.example:9000//");
  EXPECT_EQ(ScoreServerAddress(), "https://scores.example:9000");
}

// The percent is 100 minus the leading number: "37..." gives 63 and "0100" gives 0. Leading
// whitespace is skipped, but any sign, text before the digits or a value over 100 gives nothing.
TEST(RankAnswerTest, OnlyANumberFromZeroToOneHundredIsARank) {
  struct Case {
    std::string answer;
    std::optional<int32_t> percent;
  };
  const Case cases[] = {
      {"37<html><body>rank</body></html>", 63},
      {"0", 100},
      {"100", 0},
      {"0100", 0},
      {" \t\r\n 42\n", 58},
      {"101", std::nullopt},
      {"250", std::nullopt},
      {"99999999999999999999999999", std::nullopt},
      {"+5", std::nullopt},
      {"-5", std::nullopt},
      {"-0", std::nullopt},
      {"rank: 37", std::nullopt},
      {"", std::nullopt},
      {"   ", std::nullopt},
      {"<html>37</html>", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(RankPercentFromAnswer(c.answer), c.percent) << '"' << c.answer << '"';
}

}  // namespace
