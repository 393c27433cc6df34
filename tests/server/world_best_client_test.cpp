// The game's side of the world's best games against the real server on
// loopback: the boards as the server writes them, replays downloaded,
// checked and cached, and the ways a server or its replays can fail.

#include <gtest/gtest.h>

#include <ctime>
#include <memory>
#include <thread>

#include "persistence/waited_download.h"
#include "persistence/top_games.h"
#include "replay/rules_version.h"
#include "server/made_games.h"
#include "server/score_server.h"
#include "server/score_store.h"
#include "server/test_databases.h"
#include "server_test_support.h"

namespace {

// Both boards, waited for as the page gets them.
TopBoards FetchTopBoards(const std::string& server) {
  // The weekly board is fetched before the all-time one, and both answers are capped at
  // kMaxAnswerBytes. ReadTopBoards joins them into one TopBoards. This test expects its problem to
  // be empty while the server runs and not empty once the server is stopped.
  return ReadTopBoards(WaitForFile(TopGamesUrl(server, TopPeriod::Week), kMaxAnswerBytes),
                       WaitForFile(TopGamesUrl(server, TopPeriod::AllTime), kMaxAnswerBytes));
}

// A replay recorded by rules this game does not play by.
std::string OtherRules(const std::string& replay) {
  std::string problem;
  // Only the header's rulesVersion is changed, to one past kRulesVersion. The steps are encoded
  // back unchanged, so the result differs from a good replay in its rules alone.
  std::optional<Replay> decoded = DecodeReplay(replay, problem);
  EXPECT_TRUE(decoded) << problem;
  decoded->header.rulesVersion = kRulesVersion + 1;
  return EncodeReplay(decoded->header, decoded->steps);
}

TEST(WorldBestClient, BoardsAndReplaysFromTheRealServer) {
  TempDir dir;
  std::string whyNot;
  // On failure NewTestDatabase returns an empty path and puts the reason in whyNot, which the
  // assertion prints.
  const std::string db = NewTestDatabase(StoreKind::kSqlite, dir, &whyNot);
  ASSERT_FALSE(db.empty()) << whyNot;
  std::unique_ptr<ScoreStore> store = OpenScoreStore(db);

  // Two different first arguments give two distinct replays. The replay in good is later compared
  // byte for byte with what the cache holds.
  const std::string good = MakeGame(0x1234, 0, 3000).replay;
  const std::string kept = MakeGame(0x5678, 0, 3000).replay;
  struct Stored {
    const char* name;
    int score;
    std::string replay;
  };
  // Scores fall from 300 to 150 in array order, so board position i should hold stored[i]; the
  // checks at 77 and 78 rely on this. "Damaged" is the first half of good's bytes, and "Other
  // rules" is good with a bumped rules version.
  const Stored stored[] = {
      {"Ann & Bo", 300, good},
      {"Damaged", 250, good.substr(0, good.size() / 2)},
      {"Cid", 200, kept},
      {"Other rules", 150, OtherRules(good)},
  };
  for (size_t i = 0; i < std::size(stored); ++i) {
    // The index gives each game its own third field, so the four submissions differ there as well
    // as in name.
    const VerifiedGame game{stored[i].name, stored[i].score, "ticket-" + std::to_string(i), stored[i].replay};
    ASSERT_EQ(store->SubmitVerified("brinebash", game), VerifiedOutcome::Stored);
  }

  ServerOptions options;
  // Port 0 lets the system pick a free port, which Port() reads back for the address at 70.
  options.port = 0;
  options.rateLimit.count = 0;
  auto server = std::make_unique<ScoreServer>(*store, options);
  std::string error;
  // Bind runs before the serving thread starts, so the port is known and requests can connect.
  // Serve then runs on its own thread until Stop at 107.
  ASSERT_TRUE(server->Bind(&error)) << error;
  std::thread serving([&] { server->Serve(); });
  const std::string address = "http://127.0.0.1:" + std::to_string(server->Port());

  const TopBoards boards = FetchTopBoards(address);
  ASSERT_EQ(boards.problem, "");
  // All four games were just submitted, so both the week board and the all-time board should list
  // the same four rows in the same order.
  for (const std::vector<TopGame>* board : {&boards.week, &boards.allTime}) {
    ASSERT_EQ(board->size(), std::size(stored));
    for (size_t i = 0; i < board->size(); ++i) {
      EXPECT_EQ((*board)[i].name, stored[i].name);
      EXPECT_EQ((*board)[i].score, stored[i].score);
      EXPECT_EQ((*board)[i].date, TodayUtc());
    }
  }

  const ReplayCache cache(dir.File("cache"));
  struct Case {
    std::string url;
    ReplayFailure failure;
    bool cached;
  };
  // Board positions map to the stored rows: 0 is the good replay, 1 the truncated one and 3 the
  // other-rules one. Position 2, the kept replay, is left unfetched for the unreachable check
  // after the server stops. Id 999 was never stored.
  const Case cases[] = {
      {TopReplayUrl(address, boards.allTime[0]), ReplayFailure::None, true},
      {TopReplayUrl(address, boards.allTime[1]), ReplayFailure::Damaged, false},
      {TopReplayUrl(address, boards.allTime[3]), ReplayFailure::OtherRules, false},
      {address + "/api/v1/replays/999", ReplayFailure::Missing, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    const RemoteReplay got = FetchRemoteReplay(c.url, cache);
    EXPECT_EQ(got.failure, c.failure) << got.problem;
    // A decoded replay and an empty problem should come together exactly when the failure is None.
    EXPECT_EQ(got.replay.has_value(), c.failure == ReplayFailure::None);
    EXPECT_EQ(got.problem.empty(), c.failure == ReplayFailure::None) << got.problem;
    // The cache starts empty, so no first fetch of any URL can come from it.
    EXPECT_FALSE(got.fromCache);
    // Only the good replay is expected to be cached. Damaged, other-rules and missing answers
    // leave nothing behind.
    EXPECT_EQ(cache.Find(c.url).has_value(), c.cached);
  }
  const std::string goodUrl = TopReplayUrl(address, boards.allTime[0]);
  // The cache should hold the exact bytes the server sent, equal to good.
  EXPECT_EQ(cache.Find(goodUrl), good);

  // Stopping and joining before the next fetches makes sure nothing is listening when they run.
  server->Stop();
  serving.join();

  // The server gone: the kept replay is watched all the same, the others
  // and the boards cannot be had.
  const RemoteReplay again = FetchRemoteReplay(goodUrl, cache);
  ASSERT_TRUE(again.replay) << again.problem;
  EXPECT_TRUE(again.fromCache);
  // Encoding the cached replay again gives good's bytes, so decoding and encoding round-trip.
  EXPECT_EQ(EncodeReplay(again.replay->header, again.replay->steps), good);
  // Position 2 was never fetched, so it is not in the cache, and with the server gone the fetch
  // can only fail as Unreachable.
  const RemoteReplay gone = FetchRemoteReplay(TopReplayUrl(address, boards.allTime[2]), cache);
  EXPECT_EQ(gone.failure, ReplayFailure::Unreachable);
  EXPECT_FALSE(gone.problem.empty());
  // The boards have no cache in this test, so with the server stopped they report a problem.
  EXPECT_NE(FetchTopBoards(address).problem, "");
}

}  // namespace
