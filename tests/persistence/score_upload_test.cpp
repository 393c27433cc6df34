// Tickets, uploads of a game's replay and the queue of uploads the server did
// not take, against a loopback server that answers as the score server does.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "persistence/data_folder.h"
#include "persistence/game_ticket.h"
#include "persistence/loopback_server.h"
#include "persistence/persistence_fixture.h"
#include "persistence/score_client.h"
#include "persistence/upload_queue.h"
#include "persistence/verified_best.h"

namespace {

using namespace std::chrono_literals;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

const std::string kId = "0123456789abcdef0123456789abcdef";
const std::string kMac = std::string(64, 'c');

std::string Token(const std::string& state) { return "1." + kId + "." + state + ".1766000000." + kMac; }

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

bool NoThreadsLeft() {
  return SubmissionsUnderWay() == 0 && RankQueriesUnderWay() == 0 &&
         !TicketRequestUnderWay();
}

class ScoreUploadTest : public PersistenceTest {
 protected:
  void TearDown() override {
    server.reset();
    EXPECT_TRUE(WaitUntil(NoThreadsLeft, 10s));
    PersistenceTest::TearDown();
  }

  void Serve(LoopbackServer::Handler handler) {
    server = std::make_unique<LoopbackServer>(std::move(handler));
    SetEnv("BRINEBASH_SCORE_SERVER", server->Address().c_str());
  }

  // Uploads a game of the score with its ticket and waits for the sender.
  void UploadGame(int32_t score, const std::string& token, const std::string& replay) {
    auto* record = new SubmitScoreRecord{score, "Ann Bo&"};
    record->ticket = token;
    record->replay = replay;
    StartScoreSubmission(record);
    ASSERT_TRUE(WaitUntil(NoThreadsLeft, 10s));
  }

  std::string QueueFolder() const { return UploadQueueFolder(DataFolder()); }

  std::unique_ptr<LoopbackServer> server;
};

TEST(GameTicketTest, OnlyATokenOfTheServersFormIsATicket) {
  const std::string state = "00000000deadbeef";
  std::optional<GameTicket> ticket = ParseTicket(Token(state));
  ASSERT_TRUE(ticket);
  EXPECT_EQ(ticket->generatorState, 0xdeadbeefull);
  EXPECT_EQ(ticket->token, Token(state));
  // Servers now name the key that signed the ticket.
  const std::string withKeyId = "2.0a1b2c3d." + kId + "." + state + ".1766000000." + kMac;
  ticket = ParseTicket(withKeyId);
  ASSERT_TRUE(ticket);
  EXPECT_EQ(ticket->generatorState, 0xdeadbeefull);
  EXPECT_EQ(ticket->token, withKeyId);
  const std::string others[] = {
      "",
      "2." + kId + "." + state + ".1766000000." + kMac,             // no key id
      "3.0a1b2c3d." + kId + "." + state + ".1766000000." + kMac,    // another version
      "2.0A1B2C3D." + kId + "." + state + ".1766000000." + kMac,    // upper case key id
      "1.0a1b2c3d." + kId + "." + state + ".1766000000." + kMac,    // a key id in the old form
      "1." + kId.substr(1) + "." + state + ".1766000000." + kMac,   // a short id
      "1." + kId + ".00000000DEADBEEF.1766000000." + kMac,          // upper case
      "1." + kId + ".0000000000000000.1766000000." + kMac,          // the state 0
      "1." + kId + "." + state + ".17660x0000." + kMac,             // no decimal time
      "1." + kId + "." + state + "..",                              // parts missing
      Token(state) + ".",                                           // a part too many
      Token(state) + "\n",
      "1." + kId + "." + state + ".1766000000." + kMac.substr(2),   // a short signature
  };
  for (const std::string& token : others) EXPECT_FALSE(ParseTicket(token)) << token;
}

TEST_F(ScoreUploadTest, ATicketIsAskedForOnceAndTakenOnce) {
  Serve([](const std::string&) { return LoopbackReply{Token("0000000000000abc") + "\n"}; });
  AskForTicket();
  AskForTicket();  // one is on its way already
  ASSERT_TRUE(WaitUntil(TicketHeld, 5s));
  AskForTicket();  // one is held
  ASSERT_TRUE(WaitUntil(NoThreadsLeft, 5s));
  std::vector<LoopbackRequest> requests = server->Requests();
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].line, "POST /api/v1/tickets HTTP/1.1");
  EXPECT_TRUE(Contains(requests[0].head, "Content-Length: 0")) << requests[0].head;

  std::optional<GameTicket> ticket = TakeTicket();
  ASSERT_TRUE(ticket);
  EXPECT_EQ(ticket->generatorState, 0xabcu);
  EXPECT_FALSE(TakeTicket());
}

TEST_F(ScoreUploadTest, NoTicketIsKeptFromAnOddAnswer) {
  const LoopbackReply answers[] = {
      {"not a ticket\n"}, {Token("0000000000000abc"), 429}, {"refused: busy\n", 503}};
  for (const LoopbackReply& answer : answers) {
    SCOPED_TRACE(answer.body);
    Serve([&](const std::string&) { return answer; });
    AskForTicket();
    ASSERT_TRUE(server->WaitForRequests(1, 5s));
    ASSERT_TRUE(WaitUntil(NoThreadsLeft, 5s));
    EXPECT_FALSE(TakeTicket());
    server.reset();
  }
}

// What becomes of an upload by the server's answer: verified and noted,
// refused for good in one line, or kept for the next start.
TEST_F(ScoreUploadTest, AnUploadIsSettledByTheAnswer) {
  struct Case {
    const char* what;
    LoopbackReply reply;  // nothing listening when the status is 0
    int32_t verified;     // the verified score noted, -1 none
    const char* said;     // the line on stderr, "" none
    size_t queued;
  };
  const Case cases[] = {
      {"verified", {"verified 57 37\n"}, 57, "", 0},
      {"a forged ticket", {"refused: the ticket is not genuine\n", 403}, -1,
       "brinebash: refused: the ticket is not genuine\n", 0},
      {"a game that does not replay", {"refused: does not replay to its score\n", 422}, -1,
       "brinebash: refused: does not replay to its score\n", 0},
      {"too large", {"refused: too large\n", 413}, -1, "brinebash: refused: too large\n", 0},
      {"a bad request without a reason", {"", 400}, -1,
       "brinebash: refused: the score server answered 400\n", 0},
      {"a line with control characters", {"refused: \x1b[2Jgone\n", 422}, -1,
       "brinebash: refused: ?[2Jgone\n", 0},
      {"busy", {"refused: the queue is full\n", 503}, -1, "", 1},
      {"rate-limited", {"", 429}, -1, "", 1},
      {"a server error", {"", 500}, -1, "", 1},
      {"nobody listening", {"", 0}, -1, "", 1},
  };
  const std::string replay("BBRP\0\x01\x02 replay bytes", 20);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove_all(DataFolder());
    if (c.reply.status == 0) {
      SetEnv("BRINEBASH_SCORE_SERVER", UnreachableAddress().c_str());
    } else {
      Serve([&](const std::string&) { return c.reply; });
    }
    CaptureStderr();
    UploadGame(57, Token("0000000000000abc"), replay);
    EXPECT_EQ(GetCapturedStderr(), c.said);
    EXPECT_EQ(VerifiedScore(DataFolder()), c.verified);
    EXPECT_EQ(QueuedUploadFiles(QueueFolder()).size(), c.queued);
    if (server) {
      std::vector<LoopbackRequest> requests = server->Requests();
      ASSERT_EQ(requests.size(), 1u);
      EXPECT_EQ(requests[0].line, "POST /api/v1/games?n=Ann%20Bo%26&t=" + Token("0000000000000abc") +
                                      " HTTP/1.1");
      EXPECT_EQ(requests[0].body, replay);
      EXPECT_TRUE(Contains(requests[0].head, "Content-Type: application/octet-stream"));
      EXPECT_TRUE(Contains(requests[0].head, "Content-Length: 20"));
    }
    server.reset();
  }
}

// An upload is in the queue as soon as it is handed over, and stays there
// while its answer is awaited: a program ended meanwhile sends it at its
// next start. The server's answer for good takes it out; one for later
// leaves the one file.
TEST_F(ScoreUploadTest, AnUploadWaitsInTheQueueFromItsHandingOverToItsAnswer) {
  for (const char* answer : {"verified 57 37\n", "busy"}) {
    SCOPED_TRACE(answer);
    std::filesystem::remove_all(DataFolder());
    Serve([answer](const std::string&) {
      LoopbackReply reply = std::string(answer) == "busy" ? LoopbackReply{"", 503} : LoopbackReply{answer};
      reply.holdUntilRelease = true;
      return reply;
    });
    auto* record = new SubmitScoreRecord{57, "Ann Bo&"};
    record->ticket = Token("0000000000000abc");
    record->replay = "the game";
    StartScoreSubmission(record);
    std::vector<std::string> files = QueuedUploadFiles(QueueFolder());
    ASSERT_EQ(files.size(), 1u);
    std::optional<QueuedUpload> queued = ReadQueuedUpload(files[0]);
    ASSERT_TRUE(queued);
    EXPECT_EQ(queued->name, "Ann Bo&");
    EXPECT_EQ(queued->ticket, Token("0000000000000abc"));
    EXPECT_EQ(queued->replay, "the game");
    ASSERT_TRUE(server->WaitForRequests(1, 5s));
    EXPECT_EQ(QueuedUploadFiles(QueueFolder()), files);
    server->Release();
    ASSERT_TRUE(WaitUntil(NoThreadsLeft, 10s));
    EXPECT_EQ(QueuedUploadFiles(QueueFolder()).size(), std::string(answer) == "busy" ? 1u : 0u);
    server.reset();
  }
}

TEST_F(ScoreUploadTest, AVerifiedUploadAnswersTheRankQueryForItsScore) {
  // The rank query is held until after the upload has been ranked, and its
  // answer, fetched before the game counted, must not replace the upload's.
  Serve([](const std::string& line) {
    if (Contains(line, "getrank")) {
      LoopbackReply stale{"90"};
      stale.holdUntilRelease = true;
      return stale;
    }
    return LoopbackReply{"verified 57 37\n"};
  });
  StartRankQuery(57);
  UploadGame(57, Token("0000000000000abc"), "replay");
  ASSERT_TRUE(WaitUntil([] { return !rankPending.load(); }, 5s));
  EXPECT_EQ(rankPercent.load(), 63);
  server->Release();
  ASSERT_TRUE(WaitUntil(NoThreadsLeft, 5s));
  EXPECT_EQ(rankPercent.load(), 63);

  // An upload of another score leaves the best's rank to its own query.
  StartRankQuery(80);
  UploadGame(57, Token("0000000000000abd"), "replay");
  EXPECT_TRUE(WaitUntil([] { return !rankPending.load(); }, 5s));
  EXPECT_EQ(rankPercent.load(), 10);

  // Verified before its rank is asked for: the query that follows for that
  // score is answered at once, without a request; one for another is not.
  UploadGame(57, Token("0000000000000abe"), "replay");
  size_t requests = server->Requests().size();
  StartRankQuery(57);
  EXPECT_FALSE(rankPending.load());
  EXPECT_EQ(rankPercent.load(), 63);
  UploadGame(57, Token("0000000000000abf"), "replay");
  StartRankQuery(80);
  EXPECT_TRUE(rankPending.load());
  ASSERT_TRUE(WaitUntil(NoThreadsLeft, 5s));
  EXPECT_EQ(rankPercent.load(), 10);
  EXPECT_EQ(server->Requests().size(), requests + 2);  // the upload and one rank query
}

TEST_F(ScoreUploadTest, QueuedUploadsAreSentAtTheNextStartOldestFirst) {
  SetEnv("BRINEBASH_SCORE_SERVER", UnreachableAddress().c_str());
  UploadGame(5, Token("0000000000000001"), "first game");
  UploadGame(6, Token("0000000000000002"), "second game");
  ASSERT_EQ(QueuedUploadFiles(QueueFolder()).size(), 2u);

  // Still busy: the first is not taken, and the second is not tried.
  Serve([](const std::string&) { return LoopbackReply{"", 503}; });
  ResendQueuedUploads();
  ASSERT_TRUE(server->WaitForRequests(1, 5s));
  ASSERT_TRUE(WaitUntil(NoThreadsLeft, 5s));
  EXPECT_EQ(server->Requests().size(), 1u);
  EXPECT_EQ(QueuedUploadFiles(QueueFolder()).size(), 2u);

  // Back: both go, in order, and the queue is empty; each is said in a line.
  Serve([](const std::string& line) {
    return LoopbackReply{Contains(line, "0000000000000001") ? "verified 5 50\n" : "verified 6 40\n"};
  });
  CaptureStderr();
  ResendQueuedUploads();
  const bool sent = server->WaitForRequests(2, 5s) && WaitUntil(NoThreadsLeft, 5s);
  const std::string said = GetCapturedStderr();
  ASSERT_TRUE(sent);
  EXPECT_EQ(said,
            "brinebash: a game kept for later was sent and verified, score 5\n"
            "brinebash: a game kept for later was sent and verified, score 6\n");
  std::vector<LoopbackRequest> requests = server->Requests();
  ASSERT_EQ(requests.size(), 2u);
  EXPECT_EQ(QueryParameter(requests[0].line, "t"), Token("0000000000000001"));
  EXPECT_EQ(QueryParameter(requests[0].line, "n"), "Ann Bo&");
  EXPECT_EQ(requests[0].body, "first game");
  EXPECT_EQ(requests[1].body, "second game");
  EXPECT_TRUE(QueuedUploadFiles(QueueFolder()).empty());
  EXPECT_EQ(VerifiedScore(DataFolder()), 6);

  // Nothing waits: nothing is started.
  ResendQueuedUploads();
  EXPECT_EQ(SubmissionsUnderWay(), 0);
}

TEST_F(ScoreUploadTest, TheQueueKeepsTheNewestSixteen) {
  const std::string folder = QueueFolder();
  for (int i = 0; i < 20; ++i) {
    char state[17];
    std::snprintf(state, sizeof state, "%016x", i + 1);
    ASSERT_TRUE(QueueUpload(folder, QueuedUpload{"Kim", Token(state), "game " + std::to_string(i)}));
  }
  std::vector<std::string> files = QueuedUploadFiles(folder);
  ASSERT_EQ(files.size(), kMostQueuedUploads);
  std::optional<QueuedUpload> oldest = ReadQueuedUpload(files.front());
  ASSERT_TRUE(oldest);
  EXPECT_EQ(oldest->replay, "game 4");
  EXPECT_EQ(ReadQueuedUpload(files.back())->replay, "game 19");
  // Only the queued files themselves: no temporaries left beside them.
  EXPECT_EQ(FilesIn(folder).size(), kMostQueuedUploads);

  // A damaged file is dropped at the next start, not sent.
  WriteBytes(files.front(), "BBUP1\nnot a ticket\nKim\ngame");
  EXPECT_FALSE(ReadQueuedUpload(files.front()));
  Serve([](const std::string&) { return LoopbackReply{"verified 1 1\n"}; });
  ResendQueuedUploads();
  ASSERT_TRUE(WaitUntil([&] { return QueuedUploadFiles(folder).empty(); }, 10s));
  EXPECT_EQ(server->Requests().size(), kMostQueuedUploads - 1);
}

}  // namespace
