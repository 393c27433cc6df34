// The leaderboard's answers and their once-a-second cache, over a real
// SQLite store.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <sys/stat.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "server/leaderboard_cache.h"
#include "server/leaderboard_handlers.h"
#include "server/leaderboard_page.h"
#include "server/router.h"
#include "server/sqlite_score_store.h"
#include "server/server_test_support.h"

namespace {

// Scans the headers in order and returns the first value whose name matches exactly, case
// included, or "" when none does, so a missing header fails the comparisons below instead of
// throwing.
std::string Header(const HttpResponse& reply, const std::string& name) {
  for (const auto& [key, value] : reply.headers)
    if (key == name) return value;
  return "";
}

class LeaderboardTest : public ::testing::Test {
 protected:
  // Stores 120 verified scores, p1 to p120, each scoring its own number, so the top row is p120
  // with 120 and row n scores 121 - n; the cache reads the fixture's `now` as its clock, so tests
  // move time by changing that field.
  void SetUp() override {
    store = std::make_unique<SqliteScoreStore>(dir.File("scores.db"));
    for (int score = 1; score <= 120; ++score)
      ASSERT_TRUE(SubmitVerifiedScore(*store, "p" + std::to_string(score), score));
    // The lambda captures `this` and reads `now` at each call, so later changes to `now` reach the
    // cache.
    cache = std::make_unique<LeaderboardCache>(*store, "brinebash", [this] { return now; });
  }

  HttpResponse Top(const std::string& query) {
    return TopScoresReply(MakeRequest("GET", "/api/top?" + query, "127.0.0.1"), *cache);
  }

  TempDir dir;
  std::unique_ptr<SqliteScoreStore> store;
  std::unique_ptr<LeaderboardCache> cache;
  // Seconds on the cache's clock; the tests below step it by fractions of a second.
  double now = 1000;
};

TEST_F(LeaderboardTest, TopScoresTakesPeriodAndLimitOrRefusesThem) {
  struct Case {
    std::string query;
    int status;
    size_t rows;
  };
  // The limit defaults to 100, and anything larger, even a number too big for any integer type, is
  // cut to 100; zero, negative, non-integer, empty or unknown values and a repeated period are
  // refused with 400.
  for (const Case& c : std::vector<Case>{{"", 200, 100},
                                         {"period=all&limit=3", 200, 3},
                                         {"period=week&limit=1", 200, 1},
                                         {"limit=100", 200, 100},
                                         {"limit=101", 200, 100},
                                         {"limit=99999999999999999999", 200, 100},
                                         {"limit=0", 400, 0},
                                         {"limit=-5", 400, 0},
                                         {"limit=ten", 400, 0},
                                         {"limit=", 400, 0},
                                         {"limit=1.5", 400, 0},
                                         {"period=day", 400, 0},
                                         {"period=", 400, 0},
                                         {"period=all&period=week", 400, 0}}) {
    const HttpResponse reply = Top(c.query);
    EXPECT_EQ(reply.status, c.status) << c.query << ": " << reply.body;
    EXPECT_EQ(Header(reply, "X-Content-Type-Options"), "nosniff") << c.query;
    if (c.status != 200) {
      // rfind with start 0 can only match at offset 0, so this checks that the body begins with
      // "bad request: ".
      EXPECT_EQ(reply.body.rfind("bad request: ", 0), 0u) << reply.body;
      continue;
    }
    const auto json = nlohmann::json::parse(reply.body);
    EXPECT_EQ(json["total"], 120) << c.query;
    ASSERT_EQ(json["scores"].size(), c.rows) << c.query;
    EXPECT_EQ(json["scores"][0]["name"], "p120");
    EXPECT_EQ(json["scores"][0]["score"], 120);
    EXPECT_EQ(json["scores"][0]["rank"], 1);
    // The last row must score 121 minus the row count: with limit=3 that is 118, the third of 120,
    // 119 and 118.
    EXPECT_EQ(json["scores"][c.rows - 1]["score"], 121 - static_cast<int>(c.rows));
  }
}

TEST_F(LeaderboardTest, PageEscapesNamesAndCarriesItsPolicy) {
  // Submitted before the cache is first read, so this row is in the page and the total becomes
  // 121.
  ASSERT_TRUE(SubmitVerifiedScore(*store, "<b>&\"'", 500));
  const HttpResponse page = LeaderboardPageReply(*cache);
  EXPECT_EQ(page.status, 200);
  EXPECT_EQ(page.contentType, "text/html; charset=utf-8");
  EXPECT_NE(Header(page, "Content-Security-Policy").find("default-src 'none'"), std::string::npos);
  EXPECT_NE(Header(page, "Cache-Control").find("max-age="), std::string::npos);
  // All five special characters must appear escaped, and no raw "<b>" may remain anywhere in the
  // page.
  EXPECT_NE(page.body.find("&lt;b&gt;&amp;&quot;&#39;"), std::string::npos);
  EXPECT_EQ(page.body.find("<b>"), std::string::npos);
  EXPECT_NE(page.body.find("<meta name=\"description\" content=\""), std::string::npos);
  EXPECT_NE(page.body.find("121 scores on record"), std::string::npos);
  EXPECT_EQ(LeaderboardStyleReply().status, 200);

  // Each row links its replay to download; the game and the replays to
  // watch in it are linked only while the web root holds the game's page.
  const std::string id = std::to_string(store->Top("brinebash", 0, 1).at(0).id);
  const std::string web = dir.File("web");
  ASSERT_EQ(mkdir(web.c_str(), 0755), 0);
  // A second cache over the same store and clock, given the temporary web folder, which starts
  // empty.
  LeaderboardCache playing(*store, "brinebash", [this] { return now; }, {}, 1.0, web);
  for (const bool served : {false, true}) {
    if (served) {
      std::ofstream(web + "/index.html") << "<!DOCTYPE html>";
      // Moves the clock two seconds past the last read before Refresh, so the next page is built
      // after index.html exists.
      now += 2;
      playing.Refresh();
    }
    const std::string body = LeaderboardPageReply(playing).body;
    EXPECT_NE(body.find("<a href=\"/api/v1/replays/" + id + "\" download="), std::string::npos);
    // The watch link and the game link must appear only in the pass where index.html is present.
    EXPECT_EQ(body.find("<a href=\"/play/#watch=" + id + "\">") != std::string::npos, served) << body;
    EXPECT_EQ(body.find("<a href=\"/play/\">") != std::string::npos, served) << body;
  }
}

// Old submissions count in the total but are not on the boards: the line
// above them says so rather than count rows that are not there.
TEST(LeaderboardPage, SaysWhatTheTotalCounts) {
  struct Case {
    int64_t total;
    int listed;
    const char* says;
  };
  for (const Case& c : std::vector<Case>{
           {0, 0, ">No scores on record yet.<"},
           {6, 0, ">6 scores on record, none of them a game the server has replayed: the boards list only those.<"},
           {1, 1, ">1 score on record; the boards list the games the server has replayed.<"}}) {
    // A board built by hand, with no store: `total` and the listed rows disagree on purpose, and
    // the week board copies the all-time board.
    Leaderboard board;
    board.total = c.total;
    for (int i = 0; i < c.listed; ++i) board.allTime.push_back({"named", 5, 1797400000, i + 1});
    board.week = board.allTime;
    const std::string page = RenderLeaderboardPage(board, false);
    EXPECT_NE(page.find(c.says), std::string::npos) << page;
    // "No scores yet." must appear exactly when no rows are listed, even when the total is 6.
    EXPECT_EQ(page.find("No scores yet.") != std::string::npos, c.listed == 0) << page;
  }
}

TEST_F(LeaderboardTest, RobotsMayIndexThePagesButNotTheApi) {
  Router router;
  // The same route table the server would use, so the test checks routing and the handler
  // together.
  AddLeaderboardRoutes(router, *cache);
  const HttpRequest request = MakeRequest("GET", "/robots.txt", "127.0.0.1");
  const Dispatch dispatch = router.Find(request);
  ASSERT_NE(dispatch.route, nullptr);
  const HttpResponse robots = dispatch.route->handler(request);
  EXPECT_EQ(robots.status, 200);
  EXPECT_EQ(robots.contentType, "text/plain; charset=utf-8");
  EXPECT_EQ(robots.body, "User-agent: *\nDisallow: /api/\n");
}

TEST(LeaderboardPage, NamesOfNothingVisibleAreBlank) {
  // Names made only of whitespace and control bytes, DEL included, count as blank; any visible
  // character, punctuation or bytes above ASCII among them, does not.
  for (const char* name : {"", " ", "\t\n", " \r\x7f\x01 "}) EXPECT_TRUE(BlankName(name)) << name;
  for (const char* name : {"a", " . ", "\tx", "Zo\xc3\xab"}) EXPECT_FALSE(BlankName(name)) << name;
}

TEST_F(LeaderboardTest, ReadsTheStoreAtMostOnceASecondAndOutlivesItsFailure) {
  const auto first = cache->Get();
  ASSERT_TRUE(first);
  ASSERT_TRUE(SubmitVerifiedScore(*store, "newcomer", 1000));
  now += 0.9;
  // 0.9 s after the first read, the cache must return the same shared object, even though the
  // store has a new top score.
  EXPECT_EQ(cache->Get(), first) << "read the store again within a second";
  now += 0.2;
  // At 1.1 s the cache reads again: the newcomer leads and the total counts 121.
  const auto second = cache->Get();
  ASSERT_NE(second, first);
  EXPECT_EQ(second->allTime.at(0).name, "newcomer");
  EXPECT_EQ(second->total, 121);

  // Eight days on, none of these is of the last week.
  LeaderboardCache later(*store, "brinebash", {}, [] { return std::time(nullptr) + 8 * 86400; });
  EXPECT_TRUE(later.Get()->week.empty());
  // 121 scores exist, but the all-time board holds at most 100.
  EXPECT_EQ(later.Get()->allTime.size(), 100u);

  // A store that cannot answer: the last leaderboard stays, and a cache that
  // never had one answers 503.
  store->Close();
  // Five seconds on, the cache tries the closed store again, fails, and must keep the board it
  // already had.
  now += 5;
  EXPECT_EQ(cache->Get(), second);
  LeaderboardCache empty(*store, "brinebash");
  EXPECT_EQ(LeaderboardPageReply(empty).status, 503);
  // The fixture's cache still holds its last board, so the JSON answer succeeds while the store is
  // closed.
  EXPECT_EQ(Top("limit=1").status, 200);
}

}  // namespace
