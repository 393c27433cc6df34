/*
 * Tests the server's query helpers: splitting and percent-decoding a query string, taking the
 * query from a request target, reading a score, checking a player name and naming the known game.
 * Each helper is called directly on fixed inputs.
 */
#include "server/query.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(ParseQuery, DecodesNamesAndValues) {
  // "%26" and "%3D" decode without splitting the pair, "+" becomes a space, and the empty segment
  // from "&&" is skipped, so four parameters remain.
  const ParsedQuery q = ParseQuery("game=brinebash&n=a%26b%3Dc%20%23d+e&s=42&&empty=");
  ASSERT_EQ(q.error, "");
  EXPECT_EQ(q.params.at("game"), "brinebash");
  EXPECT_EQ(q.params.at("n"), "a&b=c #d e");
  EXPECT_EQ(q.params.at("s"), "42");
  EXPECT_EQ(q.params.at("empty"), "");
  EXPECT_EQ(q.params.size(), 4u);
  EXPECT_TRUE(ParseQuery("").params.empty());
  EXPECT_EQ(ParseQuery("").error, "");
}

TEST(ParseQuery, RefusesMalformedQueries) {
  // A bad query yields no parameters at all, even when earlier pairs were well formed; a repeated
  // name is refused even with the same value.
  for (const char* query : {"game", "a=1&b", "=x", "%3=1", "n=%", "n=%4", "n=%zz", "n=%4g",
                            "a=1&a=2", "n=x&n=x"}) {
    const ParsedQuery q = ParseQuery(query);
    EXPECT_NE(q.error, "") << query;
    EXPECT_TRUE(q.params.empty()) << query;
  }
}

TEST(QueryOf, IsWhatFollowsTheFirstQuestionMark) {
  // Only the first "?" splits, so later ones stay in the query; a bare trailing "?" gives the same
  // empty query as none.
  EXPECT_EQ(QueryOf("/p.php?a=1?b"), "a=1?b");
  EXPECT_EQ(QueryOf("/p.php"), "");
  EXPECT_EQ(QueryOf("/p.php?"), "");
}

TEST(ParseScore, AcceptsOnlyCanonicalDecimalsInRange) {
  struct Case {
    const char* text;
    bool allowZero;
    std::optional<int32_t> expected;
  };
  // Scores run from 1 to 2147483647, or from 0 with allowZero; signs, spaces, leading zeros ("00"
  // too) and other notations are refused.
  const Case cases[] = {
      {"1", false, 1},
      {"42", false, 42},
      {"2147483647", false, 2147483647},
      {"0", true, 0},
      {"0", false, std::nullopt},
      {"2147483648", false, std::nullopt},
      {"9999999999", true, std::nullopt},
      {"12345678901", false, std::nullopt},
      {"-1", true, std::nullopt},
      {"+1", false, std::nullopt},
      {"01", false, std::nullopt},
      {"00", true, std::nullopt},
      {" 1", false, std::nullopt},
      {"1 ", false, std::nullopt},
      {"1e3", false, std::nullopt},
      {"0x10", false, std::nullopt},
      {"", true, std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseScore(c.text, c.allowZero), c.expected)
        << '"' << c.text << "\" allowZero=" << c.allowZero;
  }
}

TEST(CheckName, AllowsOneToSixteenPrintableAsciiBytesNotAllSpaces) {
  for (const std::string name : {"a", " a ", "~", "[Anonymous]", "a&b=c #d", "0123456789abcdef"}) {
    EXPECT_EQ(CheckName(name), std::nullopt) << name;
  }
  // Sixteen spaces fail as all spaces, seventeen bytes fail on length, and the two-byte UTF-8
  // letter fails as non-ASCII.
  for (const std::string& name :
       {std::string(""), std::string(" "), std::string(16, ' '), std::string("0123456789abcdefg"),
        std::string("tab\there"),
        std::string("nul\0x", 5), std::string("del\x7f"), std::string("caf\xc3\xa9"),
        std::string("line\n")}) {
    EXPECT_NE(CheckName(name), std::nullopt) << name;
  }
}

TEST(IsKnownGame, KnowsOnlyBrinebash) {
  EXPECT_TRUE(IsKnownGame("brinebash"));
  EXPECT_FALSE(IsKnownGame("Brinebash"));
  EXPECT_FALSE(IsKnownGame(""));
  EXPECT_FALSE(IsKnownGame("brinebash "));
}

}  // namespace
