// Proven scores against the real brinebash-scored program: tickets, uploads
// replayed before they are ranked, and the ways a forger or a flood tries to
// get past them.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "replay/replay_format.h"
#include "replay/rules_version.h"
#include "server/made_games.h"
#include "server/postgres_cluster.h"
#include "server/replay_verdict.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"
#include "server/ticket.h"
#include "server/ticket_key.h"

namespace {

std::string UploadTarget(const std::string& name, const std::string& ticket) {
  return "/api/v1/games?n=" + PercentEncode(name) + "&t=" + PercentEncode(ticket);
}

std::string TicketOf(const HttpAnswer& answer) {
  EXPECT_EQ(answer.status, 200) << answer.body;
  EXPECT_NE(answer.head.find("Cache-Control: no-store"), std::string::npos) << answer.head;
  return answer.body.empty() ? "" : answer.body.substr(0, answer.body.size() - 1);
}

// Tickets issued by a server whose clock is `offset` seconds off, signed with
// the key file given (as from another server behind the same balancer).
std::vector<std::string> TicketsFrom(const TempDir& dir, const std::string& keyFile, int offset,
                                     int count) {
  const std::string db = dir.File("issuer" + std::to_string(-offset) + ".db");
  ScoredProcess issuer({"--port", "0", "--db", db, "--rate-limit", "off", "--key-file", keyFile}, -1,
                       0, {"BRINEBASH_SCORED_CLOCK_OFFSET=" + std::to_string(offset)});
  const int port = issuer.WaitUntilListening();
  EXPECT_GT(port, 0) << issuer.Text();
  std::vector<std::string> tickets;
  for (int i = 0; i < count; ++i) tickets.push_back(TicketOf(HttpPost(port, "/api/v1/tickets", "")));
  return tickets;
}

int64_t CountRows(const std::string& db, const char* sql) {
  sqlite3* conn = nullptr;
  EXPECT_EQ(sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(conn, sql, -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(conn);
  const int64_t count = sqlite3_step(statement) == SQLITE_ROW ? sqlite3_column_int64(statement, 0) : -1;
  sqlite3_finalize(statement);
  sqlite3_close(conn);
  return count;
}

// The steps of a replay that asks for 49,999,999 updates of 0 ms: a few
// dozen bytes that would cost seconds of CPU if they were stepped.
struct ZeroMsSteps {
  ZeroMsSteps() {
    ReplayStepWriter writer;
    for (int i = 0; i < 49'999'999; ++i) writer.Append(ReplayStep{});
    updates = writer.updates();
    steps = writer.Finish();
  }
  // The whole file, for a ticket's generator start.
  std::string Replay(uint64_t state) const {
    ReplayHeader header;
    header.rulesVersion = kRulesVersion;
    header.generatorState = state;
    header.tutorialPage = 7;
    header.updateCount = updates;
    return EncodeReplay(header, steps);
  }
  uint64_t updates = 0;
  std::string steps;
};

// How old the tickets of heavy games are, and so how long a game they claim:
// about a second of a verifier's CPU each.
constexpr int kHeavyGameSeconds = 3000;

// Waits for the condition, asking it every 50 ms; false when `seconds` pass first.
bool WaitUntil(const std::function<bool()>& done, int seconds = 60) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Whether the upload was taken in hand already: sent again, it is being
// verified, or was judged.
bool InHand(int port, const std::string& name, const std::string& ticket, const std::string& body,
            const char* from) {
  const HttpAnswer again = HttpPost(port, UploadTarget(name, ticket), body, from);
  return (again.status == 503 && again.body.find("being verified") != std::string::npos) ||
         again.status == 200 || again.status == 422;
}

// Games of the tests: a short one (6 s of game time) and a long one, which
// reads the tutorial for 80 s first (86 s).
MadeGame ShortGame(uint64_t state, int32_t claimedScore = -1) {
  return MakeGame(state, 0, 3000, 16, claimedScore);
}
MadeGame LongGame(uint64_t state) { return MakeGame(state, 80000, 3000); }
// How old a ticket for a short game is when the test begins, in seconds. A
// game played on it must not be longer than that (a boarder in the way can
// stretch a short game well past 6 s), nor much shorter than the ticket's
// age when it is uploaded, a good many seconds later on a loaded machine.
constexpr int kShortGameTicketAge = 20;

TEST(ProvenUploads, OnlyGamesThatReplayOnTheirOwnTicketAreStored) {
  TempDir dir;
  ScoredProcess server({"--port", "0", "--db", dir.File("scores.db"), "--rate-limit", "off",
                        "--request-timeout", "2"});
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  const std::string key = dir.File("ticket.key");

  // Tickets issued long ago and a little while ago (a short game's length),
  // by servers sharing the key; and one of this server's, fresh. The recent
  // ones last, so that they are still recent for the short games.
  const std::vector<std::string> minuteAndAHalf = TicketsFrom(dir, key, -90, 2);
  const std::string threeMinutes = TicketsFrom(dir, key, -175, 1)[0];
  const std::string expired = TicketsFrom(dir, key, -3700, 1)[0];
  const ZeroMsSteps bomb;
  std::vector<std::string> recent = TicketsFrom(dir, key, -kShortGameTicketAge, 7);
  const std::string fresh = TicketOf(HttpPost(port, "/api/v1/tickets", ""));
  const std::string otherKeys = IssueTicket(TicketKey::FromBytes(std::string(32, 'x')), std::time(nullptr) - 10);
  std::string neverIssued = recent[5];
  neverIssued[2] = neverIssued[2] == 'a' ? 'b' : 'a';

  const std::string honest = ShortGame(TicketState(recent[0])).replay;
  const std::string honestLong = LongGame(TicketState(minuteAndAHalf[0])).replay;
  struct Case {
    const char* threat;
    std::string ticket;
    std::string body;
    int status;
    std::string answer;  // the whole answer, or its start when it ends in "*"
    const char* name = "Tess";
  };
  const Case cases[] = {
      {"an honest game", recent[0], honest, 200, "verified 0 *"},
      // A client that never saw the answer sends it again: the same answer.
      {"the same game again", recent[0], honest, 200, "verified 0 *"},
      // Refused before it is replayed: a replay would have found the body damaged.
      {"the same ticket with a damaged body", recent[0], honest.substr(0, honest.size() / 2), 403,
       "refused: this game was uploaded already\n"},
      {"the same game under another name", recent[0], honest, 403, "refused: this game was uploaded already\n",
       "Other"},
      {"its score edited, its checksum fixed up", recent[1],
       ShortGame(TicketState(recent[1]), 5000).replay, 422, "refused: does not replay to its score\n"},
      // A refusal uses the ticket up: one ticket cannot serve a flood.
      {"the edited game again", recent[1], ShortGame(TicketState(recent[1]), 5000).replay, 422,
       "refused: does not replay to its score\n"},
      {"a real game on the refused ticket", recent[1], ShortGame(TicketState(recent[1])).replay, 403,
       "refused: this game was uploaded already\n"},
      {"another generator start", recent[2], ShortGame(TicketState(recent[2]) ^ 1).replay, 422,
       "refused: its generator start is not the ticket's\n"},
      {"a ticket signed with another key", otherKeys, ShortGame(TicketState(otherKeys)).replay, 403,
       "refused: the ticket is not one of this server's\n"},
      {"a ticket id never issued", neverIssued, ShortGame(TicketState(neverIssued)).replay, 403,
       "refused: the ticket is not one of this server's\n"},
      {"an expired ticket", expired, ShortGame(TicketState(expired)).replay, 403,
       "refused: the ticket has expired\n"},
      {"played at half speed", threeMinutes, LongGame(TicketState(threeMinutes)).replay, 422,
       "refused: implausible game time\n"},
      {"played faster than the clock", fresh, LongGame(TicketState(fresh)).replay, 422,
       "refused: implausible game time\n"},
      {"a short game on an old ticket", minuteAndAHalf[1], ShortGame(TicketState(minuteAndAHalf[1])).replay,
       422, "refused: implausible game time\n"},
      {"the 0 ms bomb", recent[3], bomb.Replay(TicketState(recent[3])), 422, "refused: *"},
      {"a truncated replay", recent[4], honest.substr(0, honest.size() / 2), 422, "refused: *"},
      {"8 MiB of noise", recent[6], std::string(8 << 20, '\x5a'), 413, "refused: too large\n"},
      {"an honest long game", minuteAndAHalf[0], honestLong, 200, "verified 0 *"},
  };
  for (const Case& c : cases) {
    const HttpAnswer answer = HttpPost(port, UploadTarget(c.name, c.ticket), c.body);
    EXPECT_EQ(answer.status, c.status) << c.threat << ": " << answer.body;
    if (c.answer.back() == '*') {
      EXPECT_EQ(answer.body.rfind(c.answer.substr(0, c.answer.size() - 1), 0), 0u)
          << c.threat << ": " << answer.body;
      EXPECT_EQ(answer.body.find('\n'), answer.body.size() - 1) << c.threat << ": one line";
    } else {
      EXPECT_EQ(answer.body, c.answer) << c.threat;
    }
  }

  // A body that stops coming is given the head's time, then the connection
  // is closed unanswered.
  RawConnection slow(port);
  const std::string ticket = TicketOf(HttpPost(port, "/api/v1/tickets", ""));
  const std::string game = ShortGame(TicketState(ticket)).replay;
  ASSERT_TRUE(slow.Send("POST " + UploadTarget("Slow", ticket) + " HTTP/1.1\r\nHost: x\r\n" +
                        "Content-Length: " + std::to_string(game.size()) + "\r\n\r\n" +
                        game.substr(0, game.size() / 2)));
  bool closed = false;
  EXPECT_EQ(slow.ReadUntilClosed(10000, &closed), "");
  EXPECT_TRUE(closed);

  // Malformed uploads, and the old submission, kept as unverified.
  EXPECT_EQ(HttpPost(port, "/api/v1/games?n=Tess", honest).status, 400);
  EXPECT_EQ(HttpGet(port, "/api/v1/games").status, 405);
  EXPECT_EQ(HttpGet(port, SubmitTarget("Forger", 2147483647)).status, 200);
  // The forged score is neither ranked nor on the board: every verified game
  // (two of score 0) lies below the highest score.
  EXPECT_EQ(HttpGet(port, RankTarget(2147483647)).body, "100\n");
  const HttpAnswer board = HttpGet(port, "/api/v1/top");
  EXPECT_EQ(board.body.find("Forger"), std::string::npos) << board.body;
  EXPECT_NE(board.body.find("\"name\":\"Tess\""), std::string::npos) << board.body;

  server.Signal(SIGTERM);
  ASSERT_EQ(server.Wait(), 0) << server.Text();
  const std::string db = dir.File("scores.db");
  EXPECT_EQ(CountRows(db, "SELECT COUNT(*) FROM scores WHERE verified = 1"), 2);
  EXPECT_EQ(CountRows(db, "SELECT COUNT(*) FROM replays"), 2);
  EXPECT_EQ(CountRows(db, "SELECT COUNT(*) FROM scores WHERE verified = 0 AND name = 'Forger'"), 1);
  EXPECT_EQ(CountRows(db, "SELECT COUNT(*) FROM scores"), 3);
}

TEST(ProvenUploads, AFloodFromOneAddressIsLimitedWhileRanksAreAnswered) {
  TempDir dir;
  // A burst of 10, earned back far slower than the flood takes, however loaded the machine.
  ScoredProcess server({"--port", "0", "--db", dir.File("scores.db"), "--refuse-unverified",
                        "--rate-limit", "10/3600"});
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();

  std::atomic<int> limited{0}, other{0};
  std::atomic<bool> flooding{true};
  std::vector<std::thread> flood;
  for (int t = 0; t < 4; ++t) {
    flood.emplace_back([&] {
      for (int i = 0; i < 250; ++i) {
        const int status = HttpPost(port, UploadTarget("Flood", "1.forged"), "x", "127.0.0.9").status;
        (status == 429 ? limited : other)++;
      }
    });
  }
  std::thread watcher([&] {
    for (std::thread& f : flood) f.join();
    flooding = false;
  });
  int ranks = 0, answered = 0;
  while (flooding) {
    ++ranks;
    if (HttpGet(port, RankTarget(10)).body == "0\n") ++answered;
  }
  watcher.join();
  EXPECT_EQ(limited + other, 1000);
  EXPECT_EQ(other, 10) << "the burst, refused for its ticket";
  EXPECT_EQ(answered, ranks);
  EXPECT_GT(ranks, 0);

  const HttpAnswer refused = HttpGet(port, SubmitTarget("Old", 10));
  EXPECT_EQ(refused.status, 403);
  EXPECT_EQ(refused.body.rfind("refused: ", 0), 0u) << refused.body;
  EXPECT_EQ(refused.body.find('\n'), refused.body.size() - 1);
}

// The CPU time the process has used, in seconds (from /proc).
double ProcessCpuSeconds(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
  std::istringstream fields(text.substr(text.rfind(')') + 2));
  std::string field;
  // After the name: state is field 3, utime 14 and stime 15.
  for (int i = 3; i < 14 && fields >> field; ++i) {
  }
  double user = 0, system = 0;
  fields >> user >> system;
  return (user + system) / double(sysconf(_SC_CLK_TCK));
}

TEST(ProvenUploads, AStopDoesNotWaitForAReplayUnderWay) {
  TempDir dir;
  ScoredProcess server({"--port", "0", "--db", dir.File("scores.db"), "--rate-limit", "off",
                        "--verify-threads", "1"});
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  const std::string ticket = TicketsFrom(dir, dir.File("ticket.key"), -kHeavyGameSeconds, 1)[0];
  const std::string heavy = HeavyGame(kHeavyGameSeconds).Replay(TicketState(ticket));

  const double cpuBefore = ProcessCpuSeconds(server.Pid());
  HttpAnswer answer;
  std::thread upload([&] { answer = HttpPost(port, UploadTarget("Heavy", ticket), heavy); });
  // Stopped once the replay has surely begun: the server has spent CPU on it.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (ProcessCpuSeconds(server.Pid()) < cpuBefore + 0.3 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  server.Signal(SIGTERM);
  upload.join();
  EXPECT_EQ(server.Wait(), 0) << server.Text();
  // Not a verdict on the game: the client keeps it to send again.
  EXPECT_EQ(answer.status, 503) << answer.body;
  EXPECT_NE(answer.head.find("Retry-After:"), std::string::npos) << answer.head;
  EXPECT_EQ(CountRows(dir.File("scores.db"), "SELECT COUNT(*) FROM scores"), 0);
}

TEST(ProvenUploads, AReplayPaddedPastWhatItsGameTimeTakesIsRefused) {
  TempDir dir;
  ScoredProcess server({"--port", "0", "--db", dir.File("scores.db"), "--rate-limit", "off"});
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  const std::vector<std::string> tickets = TicketsFrom(dir, dir.File("ticket.key"), -kShortGameTicketAge, 2);
  struct Case {
    const char* what;
    uint32_t padding;  // records of 0 ms after each update
    int status;
    const char* answer;
  };
  const Case cases[] = {
      {"padded a little, as real games never are", 4, 200, "verified "},
      {"padded far past its game time", 64, 422, "refused: the replay is larger than its game time allows\n"},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    const MadeGame game = MakeGame(TicketState(tickets[i]), 0, 3000, 16, -1, c.padding);
    ASSERT_EQ(ReplaySizeFits(game.replay.size(), game.gameMs), c.status == 200)
        << c.what << ": " << game.replay.size() << " bytes in " << game.gameMs << " ms";
    const HttpAnswer answer = HttpPost(port, UploadTarget("Padded", tickets[i]), game.replay);
    EXPECT_EQ(answer.status, c.status) << c.what << ": " << answer.body;
    EXPECT_EQ(answer.body.rfind(c.answer, 0), 0u) << c.what << ": " << answer.body;
  }
}

TEST(ProvenUploads, AServerWillNotStartOnAKeyOthersCanReadAWeakKeyOrAFifo) {
  TempDir dir;
  const std::string shared = dir.File("shared.key");
  std::ofstream(shared) << "0123456789abcdefghijklmnopqrstuv";
  chmod(shared.c_str(), 0644);
  const std::string weak = dir.File("weak.key");
  std::ofstream(weak) << std::string(32, 'k');
  chmod(weak.c_str(), 0600);
  // Nothing ever writes to it: the start must not wait for a writer.
  const std::string fifo = dir.File("fifo.key");
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  struct Case {
    std::string key;
    const char* why;
  };
  const Case cases[] = {
      {shared, "other users may read"},
      {weak, "it is weak"},
      {fifo, "it is not a regular file"},
  };
  for (const Case& c : cases) {
    ScoredProcess server({"--port", "0", "--db", dir.File("scores.db"), "--key-file", c.key});
    EXPECT_EQ(server.Wait(), 1) << c.key;
    EXPECT_NE(server.Text().find("cannot use the ticket key " + c.key + ": " + c.why), std::string::npos)
        << server.Text();
    EXPECT_EQ(server.Text().find("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(server.Text().find(std::string(32, 'k')), std::string::npos);
  }
}

TEST(ProvenUploads, GamesOnTicketsOfAReplacedOrRemovedKeyCountAfterARestart) {
  for (const bool removed : {false, true}) {
    SCOPED_TRACE(removed ? "key removed" : "key replaced");
    TempDir dir;
    const std::string key = dir.File("ticket.key");
    const std::string ticket = TicketsFrom(dir, key, -kShortGameTicketAge, 1)[0];
    ASSERT_EQ(std::remove(key.c_str()), 0);
    if (!removed) {
      std::ofstream(key) << "another key, put in by hand: 32+ bytes";
      chmod(key.c_str(), 0600);
    }
    ScoredProcess server({"--port", "0", "--db", dir.File("scores.db"), "--rate-limit", "off",
                          "--key-file", key});
    const int port = server.WaitUntilListening();
    ASSERT_GT(port, 0) << server.Text();
    const std::string fresh = TicketOf(HttpPost(port, "/api/v1/tickets", ""));
    EXPECT_EQ(fresh.substr(0, 2), "2.");
    EXPECT_NE(fresh.substr(0, 11), ticket.substr(0, 11)) << "signed with the new key";
    const HttpAnswer answer = HttpPost(port, UploadTarget("Rotated", ticket), ShortGame(TicketState(ticket)).replay);
    EXPECT_EQ(answer.status, 200) << answer.body;
  }
}

std::unique_ptr<ScoredProcess> StartScored(const std::vector<std::string>& args, int clockOffset = 0) {
  auto server = std::make_unique<ScoredProcess>(
      args, -1, 0, std::vector<std::string>{"BRINEBASH_SCORED_CLOCK_OFFSET=" + std::to_string(clockOffset)});
  return server;
}

TEST(ProvenUploads, AGameSentAgainGetsItsFirstVerdictHoweverItsFirstTryEnded) {
  TempDir dir;
  const std::string db = dir.File("scores.db"), key = dir.File("ticket.key");
  const std::vector<std::string> args = {"--port", "0", "--db", db, "--rate-limit", "off",
                                         "--verify-threads", "1", "--key-file", key};
  const HeavyGame heavy(kHeavyGameSeconds);
  struct Case {
    const char* firstTry;
    bool queued;  // behind heavy games from the same address, when the server goes
    int signal;
  };
  const Case cases[] = {
      {"answered, and the answer lost as the server is killed", false, SIGKILL},
      {"queued when the server is killed", true, SIGKILL},
      {"queued when the server is stopped", true, SIGTERM},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ScoredProcess> server = StartScored(args);
    const int port = server->WaitUntilListening();
    ASSERT_GT(port, 0) << server->Text();
    const std::string ticket = TicketsFrom(dir, key, -kShortGameTicketAge, 1)[0];
    const std::string game = ShortGame(TicketState(ticket)).replay;
    std::vector<std::thread> uploads;
    if (c.queued) {
      // Heavy games hold the only verifier, the game waits behind them.
      for (const std::string& flood : TicketsFrom(dir, key, -kHeavyGameSeconds, 3)) {
        const std::string body = heavy.Replay(TicketState(flood));
        uploads.emplace_back([port, flood, body] { HttpPost(port, UploadTarget("Flood", flood), body, "127.0.0.7"); });
        ASSERT_TRUE(WaitUntil([&] { return InHand(port, "Flood", flood, body, "127.0.0.7"); }));
      }
      uploads.emplace_back([port, ticket, game] { HttpPost(port, UploadTarget("Tess", ticket), game, "127.0.0.7"); });
      ASSERT_TRUE(WaitUntil([&] { return InHand(port, "Tess", ticket, game, "127.0.0.7"); })) << c.firstTry;
    } else {
      const HttpAnswer first = HttpPost(port, UploadTarget("Tess", ticket), game);
      EXPECT_EQ(first.status, 200) << first.body;
    }
    server->Signal(c.signal);
    server->Wait();
    for (std::thread& upload : uploads) upload.join();

    // Back with a clock a minute on: judged by when the game came now, a
    // 6 s game on a ticket 80 s old would be refused.
    server = StartScored(args, 60);
    const int again = server->WaitUntilListening();
    ASSERT_GT(again, 0) << server->Text();
    const HttpAnswer retried = HttpPost(again, UploadTarget("Tess", ticket), game);
    EXPECT_EQ(retried.status, 200) << c.firstTry << ": " << retried.body;
    EXPECT_EQ(retried.body.rfind("verified 0 ", 0), 0u) << c.firstTry << ": " << retried.body;
    EXPECT_EQ(HttpPost(again, UploadTarget("Tess", ticket), game).body, retried.body) << c.firstTry;
    EXPECT_EQ(HttpPost(again, UploadTarget("Tess", ticket), game + "x").status, 403) << c.firstTry;
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0) << server->Text();
  }
  EXPECT_EQ(CountRows(db, "SELECT COUNT(*) FROM scores WHERE verified = 1 AND name = 'Tess'"), 3);
}

// Whether an answer (or the end) has come on the connection.
bool Answered(const RawConnection& connection) {
  pollfd ready{connection.Descriptor(), POLLIN, 0};
  return poll(&ready, 1, 0) > 0;
}

std::string UploadRequest(const std::string& name, const std::string& ticket, const std::string& body) {
  return "POST " + UploadTarget(name, ticket) + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
         std::to_string(body.size()) + "\r\n\r\n" + body;
}

TEST(ProvenUploads, AFloodFromOneAddressDoesNotHoldBackAnother) {
  TempDir dir;
  ScoredProcess server({"--port", "0", "--db", dir.File("scores.db"), "--rate-limit", "off",
                        "--verify-threads", "1", "--max-per-address", "64"});
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  const std::string key = dir.File("ticket.key");
  const HeavyGame heavy(kHeavyGameSeconds);
  const std::vector<std::string> floodTickets = TicketsFrom(dir, key, -kHeavyGameSeconds, 10);
  const std::string ticket = TicketsFrom(dir, key, -kShortGameTicketAge, 1)[0];

  // Ten uploads that cost a second of CPU each, from one address; the honest
  // game comes once the first of them is being replayed.
  const double cpuBefore = ProcessCpuSeconds(server.Pid());
  std::vector<std::unique_ptr<RawConnection>> flood;
  for (const std::string& t : floodTickets) {
    flood.push_back(std::make_unique<RawConnection>(port, "127.0.0.9"));
    ASSERT_TRUE(flood.back()->Send(UploadRequest("Flood", t, heavy.Replay(TicketState(t)))));
  }
  ASSERT_TRUE(WaitUntil([&] { return ProcessCpuSeconds(server.Pid()) > cpuBefore + 0.2; }));
  RawConnection honest(port, "127.0.0.2");
  ASSERT_TRUE(honest.Send(UploadRequest("Tess", ticket, ShortGame(TicketState(ticket)).replay)));
  const std::vector<HttpAnswer> answer = SplitAnswers(honest.ReadAnswers(1, 120000));
  int floodDone = 0;
  for (const auto& f : flood) floodDone += Answered(*f);
  ASSERT_EQ(answer.size(), 1u);
  EXPECT_EQ(answer[0].status, 200) << answer[0].body;
  // Taken next after the upload being replayed, not after the whole flood.
  EXPECT_LE(floodDone, 2) << "the honest game waited for the flood";
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0) << server.Text();
}

TEST(ProvenUploads, ABodyHasTimeByTheRateItComesAt) {
  TempDir dir;
  // The head's time is the default 5 s.
  ScoredProcess server({"--port", "0", "--db", dir.File("scores.db"), "--rate-limit", "off"});
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  const std::vector<std::string> tickets = TicketsFrom(dir, dir.File("ticket.key"), -90, 2);
  struct Case {
    const char* link;
    size_t bytesPerTenth;  // sent every tenth of a second
    bool arrives;
  };
  const Case cases[] = {
      {"a slow link, 16 kbit/s", 200, true},
      {"a drip of 20 bytes a second", 2, false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    // A long game played with the mouse: a large file.
    const std::string game = MakeGame(TicketState(tickets[i]), 80000, 3000, 16, -1, 0, true).replay;
    // Slower than the head's whole time would allow.
    ASSERT_GT(game.size() / (c.bytesPerTenth * 10), 5u) << c.link;
    RawConnection upload(port);
    const std::string request = UploadRequest("Slow", tickets[i], game);
    ASSERT_TRUE(upload.Send(std::string_view(request).substr(0, request.size() - game.size())));
    for (size_t sent = 0; sent < game.size() && upload.StillOpen(); sent += c.bytesPerTenth) {
      upload.Send(std::string_view(game).substr(sent, c.bytesPerTenth));
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    bool closed = false;
    const std::string answer = upload.ReadUntilClosed(20000, &closed);
    if (c.arrives) {
      EXPECT_NE(answer.find("\r\n\r\nverified 0 "), std::string::npos) << c.link << ": " << answer;
    } else {
      EXPECT_EQ(answer, "") << c.link;
      EXPECT_TRUE(closed) << c.link;
    }
  }
}

TEST(ProvenUploads, AGameUploadedToTwoServersOnOnePostgresIsStoredOnce) {
  std::string whyNot;
  PostgresCluster* cluster = PostgresCluster::Shared(&whyNot);
  if (!cluster) GTEST_SKIP() << whyNot;
  const std::string db = cluster->NewDatabase();
  TempDir dir;
  const std::string key = dir.File("ticket.key");
  std::vector<std::unique_ptr<ScoredProcess>> servers;
  std::vector<int> ports;
  for (int i = 0; i < 2; ++i) {
    servers.push_back(std::make_unique<ScoredProcess>(std::vector<std::string>{
        "--port", "0", "--db", db, "--rate-limit", "off", "--key-file", key}));
    ports.push_back(servers.back()->WaitUntilListening());
    ASSERT_GT(ports.back(), 0) << servers.back()->Text();
  }
  const std::string ticket = TicketsFrom(dir, key, -kShortGameTicketAge, 1)[0];
  const std::string game = ShortGame(TicketState(ticket)).replay;
  // Both at once, as a client resending to a balancer might.
  HttpAnswer answers[2];
  std::thread second([&] { answers[1] = HttpPost(ports[1], UploadTarget("Twice", ticket), game); });
  answers[0] = HttpPost(ports[0], UploadTarget("Twice", ticket), game);
  second.join();
  // Stored once, and each answered as a game sent again is: with its verdict.
  EXPECT_EQ(answers[0].status, 200) << answers[0].body;
  EXPECT_EQ(answers[1].status, 200) << answers[1].body;
  // Either server now knows the ticket used before replaying what comes with it.
  for (const int port : ports) {
    const HttpAnswer again = HttpPost(port, UploadTarget("Twice", ticket), "not a replay");
    EXPECT_EQ(again.status, 403) << again.body;
    EXPECT_EQ(again.body, "refused: this game was uploaded already\n");
  }

  PGconn* conn = PQconnectdb(db.c_str());
  PGresult* rows = PQexec(conn, "SELECT COUNT(*) FROM scores s JOIN replays r ON r.score_id = s.id "
                                "WHERE s.verified AND s.name = 'Twice'");
  ASSERT_EQ(PQresultStatus(rows), PGRES_TUPLES_OK) << PQerrorMessage(conn);
  EXPECT_STREQ(PQgetvalue(rows, 0, 0), "1");
  PQclear(rows);
  PQfinish(conn);
}

TEST(ProvenUploads, AGameSentWhilePostgresIsDownIsJudgedByWhenItFirstCame) {
  std::string whyNot;
  PostgresCluster* cluster = PostgresCluster::Shared(&whyNot);
  if (!cluster) GTEST_SKIP() << whyNot;
  const std::string db = cluster->NewDatabase();
  TempDir dir;
  const std::string key = dir.File("ticket.key");
  std::vector<std::unique_ptr<ScoredProcess>> servers;
  std::vector<int> ports;
  for (int i = 0; i < 2; ++i) {
    servers.push_back(std::make_unique<ScoredProcess>(std::vector<std::string>{
        "--port", "0", "--db", db, "--rate-limit", "off", "--key-file", key}));
    ports.push_back(servers.back()->WaitUntilListening());
    ASSERT_GT(ports.back(), 0) << servers.back()->Text();
  }
  const std::vector<std::string> tickets = TicketsFrom(dir, key, -40, 2);
  const MadeGame game = ShortGame(TicketState(tickets[0]));
  const std::string other = ShortGame(TicketState(tickets[1])).replay;

  ASSERT_TRUE(cluster->Stop());
  const auto firstCame = std::chrono::steady_clock::now();
  const HttpAnswer first = HttpPost(ports[0], UploadTarget("Tess", tickets[0]), game.replay);
  EXPECT_EQ(first.status, 503) << first.body;
  ASSERT_TRUE(cluster->Start());
  // Until a game coming now would be judged too late for its length: 40 s
  // after its ticket and this much more.
  const auto late = std::chrono::milliseconds(game.gameMs * 5 / 4 + 8000);
  ASSERT_TRUE(WaitUntil([&] { return std::chrono::steady_clock::now() > firstCame + late; }));
  // The first server gives what it held to the database as it takes another
  // game; the game sent again to the other server is judged by when it came.
  ASSERT_TRUE(WaitUntil([&] { return HttpPost(ports[0], UploadTarget("Other", tickets[1]), other).status != 503; }));
  const HttpAnswer retried = HttpPost(ports[1], UploadTarget("Tess", tickets[0]), game.replay);
  EXPECT_EQ(retried.status, 200) << retried.body;
  EXPECT_EQ(retried.body.rfind("verified 0 ", 0), 0u) << retried.body;
}

}  // namespace
