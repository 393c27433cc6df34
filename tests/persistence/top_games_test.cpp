// Reading the score server's board of verified games. The server's own
// answers are read in tests/server (world_best_client_test.cpp); here, what
// a broken or hostile answer may hold.

#include <gtest/gtest.h>

#include "persistence/top_games.h"

namespace {

// A whole valid row: each bad case below differs from it in one field only.
const char* kRow = R"({"rank":1,"name":"Kit","score":300,"date":"2026-12-16","submitted_at":1,"id":17,"replay":"/api/v1/replays/17"})";

std::string Board(const std::string& rows) { return R"({"period":"all","total":1,"scores":[)" + rows + "]}"; }

// Swaps the value of one field of kRow, and the field must occur there.
std::string RowWith(const std::string& field, const std::string& value) {
  std::string row = kRow;
  const size_t at = row.find("\"" + field + "\":");
  // The three extra characters are the two quotes and the colon, so start lands on the value's
  // first character.
  const size_t start = at + field.size() + 3;
  // For a quoted value the search for the end begins after its closing quote, so "2026-12-16" is
  // replaced up to the comma that follows it.
  const size_t end = row.find_first_of(",}", row[start] == '"' ? row.find('"', start + 1) : start);
  return row.replace(start, end - start, value);
}

// Twelve rows go in and ten come back. The replay link is the row's path put after the server
// base.
TEST(TopGames, ReadsRowsAndShowsAtMostTen) {
  std::string rows;
  for (int i = 0; i < 12; ++i) rows += std::string(i ? "," : "") + kRow;
  std::string problem;
  const auto games = ParseTopGames(Board(rows), problem);
  ASSERT_TRUE(games) << problem;
  ASSERT_EQ(games->size(), 10u);
  EXPECT_EQ((*games)[0].name, "Kit");
  EXPECT_EQ((*games)[0].score, 300);
  EXPECT_EQ((*games)[0].date, "2026-12-16");
  EXPECT_EQ(TopReplayUrl("http://h:1", (*games)[0]), "http://h:1/api/v1/replays/17");

  // A missing date shows as none; an empty board is a board.
  const auto undated = ParseTopGames(Board(RowWith("date", "null")), problem);
  ASSERT_TRUE(undated) << problem;
  EXPECT_EQ((*undated)[0].date, "");
  ASSERT_TRUE(ParseTopGames(Board(""), problem));
}

// Every case must both fail and leave a problem text behind, so a caller can always say why a
// board was refused.
TEST(TopGames, RefusesWhatTheServerNeverSends) {
  const std::pair<const char*, std::string> cases[] = {
      {"not JSON", "<html>502 Bad Gateway</html>"},
      {"cut off", Board(kRow).substr(0, 60)},
      {"no scores", R"({"period":"all"})"},
      {"scores not a list", R"({"scores":{}})"},
      {"a row not an object", Board("3")},
      {"a name not text", Board(RowWith("name", "7"))},
      {"a name longer than any kept", Board(RowWith("name", "\"" + std::string(65, 'n') + "\""))},
      {"a score not a number", Board(RowWith("score", "\"300\""))},
      {"a negative score", Board(RowWith("score", "-1"))},
      {"a score past 32 bits", Board(RowWith("score", "2147483648"))},
      {"a fractional score", Board(RowWith("score", "1.5"))},
      {"no replay", Board(R"({"name":"Kit","score":3})")},
      {"a replay on another server", Board(RowWith("replay", "\"http://evil/api/v1/replays/1\""))},
      {"a replay path leaving its route", Board(RowWith("replay", "\"/api/v1/replays/../../etc\""))},
      {"a replay id not a number", Board(RowWith("replay", "\"/api/v1/replays/\""))},
      {"bad UTF-8 in a name", Board(RowWith("name", "\"\xff\xfe\""))},
  };
  // The cases cover broken JSON, wrong types, scores outside 0 to INT32_MAX or not whole, names
  // too long or not valid UTF-8, and replay paths off the replay route.
  for (const auto& [what, json] : cases) {
    SCOPED_TRACE(what);
    std::string problem;
    EXPECT_FALSE(ParseTopGames(json, problem));
    EXPECT_FALSE(problem.empty());
  }
}

}  // namespace
