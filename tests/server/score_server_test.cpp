// The score server over real HTTP on loopback, in this process, with a
// temporary database.

#include "server/score_server.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/sqlite_score_store.h"
#include "server/server_test_support.h"

namespace {

// Each test calls Start itself so that it can choose a rate limit. TearDown stops the server and
// joins the serving thread only if they exist, so a failed Start still tears down.
class ScoreServerTest : public ::testing::Test {
 protected:
  // Without this, a write to a connection the peer has already closed raises SIGPIPE, which would
  // end the whole test process.
  void SetUp() override { signal(SIGPIPE, SIG_IGN); }

  // The default limit lets every submission through; the concurrent test relies on this for its
  // 200 submissions from one address.
  void Start(RateLimit limit = RateLimit{0, 1}) {
    store = std::make_unique<SqliteScoreStore>(dir.File("scores.db"));
    ServerOptions options;
    // Port 0 lets the system pick a free port, which Port() reads back after Bind.
    options.port = 0;
    options.rateLimit = limit;
    options.threads = 8;
    // The old submission's scores count in the ranks these tests ask for.
    options.countUnverified = true;
    server = std::make_unique<ScoreServer>(*store, options);
    std::string error;
    ASSERT_TRUE(server->Bind(&error)) << error;
    port = server->Port();
    // Bind runs before the thread starts, so the port is known and ready for the test's first
    // request.
    serving = std::thread([this] { server->Serve(); });
  }

  void TearDown() override {
    if (server) server->Stop();
    if (serving.joinable()) serving.join();
  }

  HttpAnswer Get(const std::string& target, const char* from = "127.0.0.1") {
    return HttpGet(port, target, from);
  }

  // Counts the rows in the store directly, not over HTTP.
  int64_t Stored() { return store->CountScores("brinebash"); }

  TempDir dir;
  std::unique_ptr<ScoreStore> store;
  std::unique_ptr<ScoreServer> server;
  std::thread serving;
  int port = 0;
};

TEST_F(ScoreServerTest, RanksEveryScoreAtZeroWhenNothingIsStored) {
  Start();
  // With nothing stored, every score ranks 0, even the largest int32.
  for (int score : {0, 1, 500, 2147483647}) {
    const HttpAnswer answer = Get(RankTarget(score));
    EXPECT_EQ(answer.status, 200) << score;
    EXPECT_EQ(answer.body, "0\n") << score;
  }
}

TEST_F(ScoreServerTest, SubmittedScoresComeBackAsRanks) {
  Start();
  // Eleven scores, with 10 given twice.
  for (int score : {5, 10, 10, 20, 30, 40, 50, 60, 70, 80, 90}) {
    const HttpAnswer answer = Get(SubmitTarget("player", score));
    ASSERT_EQ(answer.status, 200) << score;
    EXPECT_EQ(answer.body, "ok\n");
  }
  struct Case {
    int score;
    const char* v;
  };
  // 11 scores: v is the whole percentage strictly below.
  for (const Case& c : {Case{90, "90\n"},    // the best: 10 of 11 below
                        Case{40, "45\n"},    // the median: 5 of 11
                        Case{5, "0\n"},      // the lowest
                        Case{10, "9\n"},     // ties do not count as below
                        Case{91, "100\n"},   // above every stored score
                        Case{0, "0\n"}}) {   // a best score of 0
    const HttpAnswer answer = Get(RankTarget(c.score));
    EXPECT_EQ(answer.status, 200) << c.score;
    EXPECT_EQ(answer.body, c.v) << c.score;
  }
  // Only the head is checked here, for the content type of a rank answer.
  EXPECT_NE(Get(RankTarget(1)).head.find("Content-Type: text/plain"), std::string::npos);
}

TEST_F(ScoreServerTest, EdgeNamesAndScoresAreAccepted) {
  Start();
  // Accepted names: spaces around the name, characters that are reserved in URLs, exactly 16
  // bytes, and a bracketed name.
  for (const std::string name : {" x ", "~", "a&b=c #d", "0123456789abcdef", "[Anonymous]"}) {
    EXPECT_EQ(Get(SubmitTarget(name, 1)).status, 200) << name;
  }
  EXPECT_EQ(Get(SubmitTarget("max", 2147483647)).status, 200);
  EXPECT_EQ(Stored(), 6);
  // Six scores are stored: five at 1 and one at the maximum. The maximum has 5 of 6 below it,
  // which is 83 percent rounded down.
  EXPECT_EQ(Get(RankTarget(2147483647)).body, "83\n");
}

TEST_F(ScoreServerTest, BadRequestsAreRefusedWithAReasonAndStoreNothing) {
  Start();
  ASSERT_EQ(Get(SubmitTarget("first", 10)).status, 200);
  // The targets are built by hand, so that malformed escapes, missing values and duplicate
  // parameters reach the server as written.
  const std::string submit = "/projects/hscore_submit.php?";
  const std::string rank = "/projects/hscore_getrank.php?";
  struct Case {
    std::string target;
    const char* reason;
  };
  const std::vector<Case> cases = {
      {submit + "game=other&n=x&s=5", "unknown game"},
      {rank + "game=brinebas&score=5", "unknown game"},
      {submit + "n=x&s=5", "missing parameter \"game\""},
      {submit + "game=brinebash&s=5", "missing parameter \"n\""},
      {submit + "game=brinebash&n=x", "missing parameter \"s\""},
      {rank + "game=brinebash", "missing parameter \"score\""},
      {rank + "game=brinebash&scores=5", "missing parameter \"score\""},
      {submit + "game=brinebash&n=x&s", "malformed query"},
      {submit + "game=brinebash&n=%zz&s=5", "malformed query"},
      {submit + "game=brinebash&n=x&s=5&s=6", "malformed query"},
      {submit + "game=brinebash&n=x&s=0", "the score"},
      {submit + "game=brinebash&n=x&s=-5", "the score"},
      {submit + "game=brinebash&n=x&s=%2B5", "the score"},
      {submit + "game=brinebash&n=x&s=05", "the score"},
      {submit + "game=brinebash&n=x&s=5a", "the score"},
      {submit + "game=brinebash&n=x&s=", "the score"},
      {submit + "game=brinebash&n=x&s=2147483648", "the score"},
      {submit + "game=brinebash&n=x&s=99999999999", "the score"},
      {submit + "game=brinebash&n=x&s=%205", "the score"},
      {rank + "game=brinebash&score=-1", "the score"},
      {rank + "game=brinebash&score=ten", "the score"},
      {rank + "game=brinebash&score=2147483648", "the score"},
      {submit + "game=brinebash&n=&s=5", "the name is empty"},
      {submit + "game=brinebash&n=%20%20%20&s=5", "the name is only spaces"},
      {submit + "game=brinebash&n=0123456789abcdefg&s=5", "longer than 16 bytes"},
      {submit + "game=brinebash&n=nul%00&s=5", "printable ASCII"},
      {submit + "game=brinebash&n=tab%09&s=5", "printable ASCII"},
      {submit + "game=brinebash&n=del%7F&s=5", "printable ASCII"},
      {submit + "game=brinebash&n=caf%C3%A9&s=5", "printable ASCII"},
      {submit + "game=brinebash&n=x&s=5&pad=" + std::string(500, 'a'), "request too long"},
      {rank + "game=brinebash&score=5&pad=" + std::string(20000, 'a'), "request too long"},
  };
  for (const Case& c : cases) {
    const HttpAnswer answer = Get(c.target);
    EXPECT_EQ(answer.status, 400) << c.target.substr(0, 80);
    // rfind at position 0 checks that the body starts with the prefix.
    EXPECT_EQ(answer.body.rfind("bad request: ", 0), 0u) << answer.body;
    EXPECT_NE(answer.body.find(c.reason), std::string::npos)
        << c.target.substr(0, 80) << " -> " << answer.body;
  }
  // Only the submission made before the bad ones is stored.
  EXPECT_EQ(Stored(), 1);
  // Still serving.
  EXPECT_EQ(Get(RankTarget(11)).body, "100\n");
  EXPECT_EQ(Get(SubmitTarget("second", 20)).status, 200);
}

TEST_F(ScoreServerTest, UnknownPathsAndOtherMethodsStoreNothing) {
  Start();
  // Near-misses: another extension, another character in place of the dot, extra path after the
  // name, and the right name in the wrong folder.
  for (const char* target :
       {"/index.html", "/projects/", "/projects/hscore_submit.phps?game=brinebash&n=x&s=5",
        "/projects/hscore_submitXphp?game=brinebash&n=x&s=5",
        "/projects/hscore_submit.php/x?game=brinebash&n=x&s=5",
        "/hscore_submit.php?game=brinebash&n=x&s=5"}) {
    const HttpAnswer answer = Get(target);
    EXPECT_EQ(answer.status, 404) << target;
    EXPECT_EQ(answer.body, "not found\n") << target;
  }
  // HEAD on the submit path must be 405; other methods need only some error status, and none of
  // them may store anything.
  EXPECT_EQ(HttpGet(port, SubmitTarget("head", 5), "127.0.0.1", "HEAD").status, 405);
  EXPECT_GE(HttpGet(port, SubmitTarget("post", 5), "127.0.0.1", "POST").status, 400);
  EXPECT_GE(HttpGet(port, SubmitTarget("put", 5), "127.0.0.1", "PUT").status, 400);
  EXPECT_EQ(Stored(), 0);
}

TEST_F(ScoreServerTest, LeaderboardIsServedWithItsOwnHeaders) {
  Start();
  // One verified game whose name is HTML markup, and one unverified submission that must not
  // appear on the board.
  ASSERT_TRUE(SubmitVerifiedScore(*store, "<i>top</i>", 7));
  ASSERT_EQ(Get(SubmitTarget("unverified", 9)).status, 200);
  for (const char* target : {"/", "/leaderboard"}) {
    const HttpAnswer page = Get(target);
    EXPECT_EQ(page.status, 200) << target;
    EXPECT_NE(page.head.find("Content-Type: text/html"), std::string::npos) << page.head;
    EXPECT_NE(page.head.find("Content-Security-Policy: default-src 'none'"), std::string::npos);
    EXPECT_NE(page.head.find("X-Content-Type-Options: nosniff"), std::string::npos);
    // The page's caching replaces the server's usual no-store.
    EXPECT_NE(page.head.find("Cache-Control: public, max-age=1"), std::string::npos);
    EXPECT_EQ(page.head.find("no-store"), std::string::npos) << page.head;
    // The page shows the name escaped as HTML.
    EXPECT_NE(page.body.find("&lt;i&gt;top&lt;/i&gt;"), std::string::npos);
  }
  EXPECT_NE(Get("/leaderboard.css").head.find("Content-Type: text/css"), std::string::npos);
  // HEAD gets the page's head, with its own caching, and no body.
  const HttpAnswer head = HttpGet(port, "/leaderboard", "127.0.0.1", "HEAD");
  EXPECT_EQ(head.status, 200);
  EXPECT_NE(head.head.find("Cache-Control: public, max-age=1"), std::string::npos) << head.head;
  EXPECT_EQ(head.body, "");
  const HttpAnswer top = Get("/api/top?period=week&limit=5");
  EXPECT_EQ(top.status, 200);
  // The JSON answer carries the name as stored, unescaped.
  EXPECT_NE(top.body.find("\"name\":\"<i>top</i>\""), std::string::npos) << top.body;
  EXPECT_EQ(top.body.find("unverified"), std::string::npos) << top.body;
  // Each game on the board links its replay, which is served for keeping.
  const std::string link = "\"replay\":\"/api/v1/replays/";
  const size_t at = top.body.find(link);
  ASSERT_NE(at, std::string::npos) << top.body;
  const size_t start = top.body.find("/api/v1/", at);
  // The replay path runs from "/api/v1/" to the closing quote of its JSON string.
  const std::string path = top.body.substr(start, top.body.find('"', start) - start);
  // The unversioned and v1 paths give the same answer.
  EXPECT_EQ(Get("/api/v1/top").body, Get("/api/top").body);
  const HttpAnswer replay = Get(path);
  EXPECT_EQ(replay.status, 200) << path;
  // The replay's text is what SubmitVerifiedScore stored for this name and score.
  EXPECT_EQ(replay.body, "replay of <i>top</i> 7");
  EXPECT_NE(replay.head.find("Cache-Control: public, max-age=86400"), std::string::npos) << replay.head;
  const size_t tagAt = replay.head.find("ETag: ");
  ASSERT_NE(tagAt, std::string::npos) << replay.head;
  // The tag's value runs from just after "ETag: ", which is 6 characters, to the end of its header
  // line.
  const std::string tag = replay.head.substr(tagAt + 6, replay.head.find("\r\n", tagAt) - tagAt - 6);
  // Sending the tag back in If-None-Match must get a 304 instead of the replay again.
  RawConnection again(port);
  ASSERT_TRUE(again.Send("GET " + path + " HTTP/1.1\r\nHost: x\r\nIf-None-Match: " + tag +
                         "\r\nConnection: close\r\n\r\n"));
  EXPECT_EQ(again.ReadUntilClosed(5000).rfind("HTTP/1.1 304", 0), 0u);
  // An unknown id, a leading zero and a non-number each get a 404 with the same reason.
  for (const char* missing : {"/api/v1/replays/999", "/api/v1/replays/01", "/api/v1/replays/x"}) {
    const HttpAnswer answer = Get(missing);
    EXPECT_EQ(answer.status, 404) << missing;
    EXPECT_EQ(answer.body, "refused: no such replay\n");
  }
  // A negative limit and an unknown period are refused.
  EXPECT_EQ(Get("/api/top?limit=-1").status, 400);
  EXPECT_EQ(Get("/api/top?period=year").status, 400);
}

TEST_F(ScoreServerTest, RateLimitStopsABurstFromOneAddressOnly) {
  // Five submissions per hour for each address.
  Start(RateLimit{5, 3600});
  // Hundreds of submissions at once from one address, on parallel connections.
  std::atomic<int> accepted{0};
  std::atomic<int> limited{0};
  std::vector<std::thread> senders;
  // 8 threads × 40 = 320 submissions from one address. Exactly 5 must be accepted, and the other
  // 315 refused with 429 and a Retry-After header, so no request may fail in any other way.
  for (int t = 0; t < 8; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; i < 40; ++i) {
        const HttpAnswer answer = Get(SubmitTarget("burst", t * 100 + i + 1));
        if (answer.status == 200) ++accepted;
        if (answer.status == 429 && answer.head.find("Retry-After: ") != std::string::npos) {
          ++limited;
        }
      }
    });
  }
  for (std::thread& sender : senders) sender.join();
  EXPECT_EQ(accepted, 5);
  EXPECT_EQ(limited, 315);
  // The store holds exactly the accepted submissions.
  EXPECT_EQ(Stored(), 5);

  // Another address has its own budget; rank queries are not limited.
  EXPECT_EQ(Get(SubmitTarget("other", 1), "127.0.0.2").status, 200);
  EXPECT_EQ(Get(RankTarget(1)).status, 200);
  EXPECT_EQ(Stored(), 6);
}

TEST_F(ScoreServerTest, ConcurrentSubmissionsAreAllStoredAndRanked) {
  Start();
  std::vector<std::thread> senders;
  std::atomic<int> failures{0};
  for (int t = 0; t < 8; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 1; i <= 25; ++i) {
        // Thread t submits scores t*25+1 to t*25+25, so the eight threads cover 1..200 once each.
        if (Get(SubmitTarget(std::string("p").append(std::to_string(t)), t * 25 + i)).status != 200) ++failures;
        if (Get(RankTarget(100)).status != 200) ++failures;
      }
    });
  }
  for (std::thread& sender : senders) sender.join();
  EXPECT_EQ(failures, 0);
  EXPECT_EQ(Stored(), 200);
  // 100 of the 200 scores lie below 101.
  EXPECT_EQ(Get(RankTarget(101)).body, "50\n");  // scores 1..200
}

TEST_F(ScoreServerTest, StopAnswersWhatIsUnderWayAndEndsServe) {
  Start();
  std::atomic<bool> go{true};
  std::atomic<int> answered{0};
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 1; go; ++i) {
        if (Get(SubmitTarget(std::string("s").append(std::to_string(t)), i)).status == 200) ++answered;
      }
    });
  }
  // Waits for at least 40 answered submissions, for at most 30 seconds, so that Stop lands while
  // requests are still in flight.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (answered < 40 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  EXPECT_GE(answered, 40);
  // The senders keep sending during shutdown. Stop and the join of the serving thread come before
  // go is cleared, so answered then holds everything that was answered before Serve ended.
  server->Stop();
  serving.join();
  go = false;
  for (std::thread& sender : senders) sender.join();
  // Every answered submission is stored, and nothing else.
  EXPECT_EQ(Stored(), answered);
  EXPECT_EQ(Get(RankTarget(1)).status, 0);  // no longer listening
}

}  // namespace
