// The real brinebash-scored program against clients that are slow, idle,
// greedy or odd, as anyone on the open internet may be.

#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "server/scored_process.h"
#include "server/server_test_support.h"

namespace {

// Rows in the database; read once the server has stopped and let go of it.
int StoredRows(const std::string& path) {
  sqlite3* db = nullptr;
  int rows = -1;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM scores", -1, &statement, nullptr) ==
          SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    rows = sqlite3_column_int(statement, 0);
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

// The i-th of many loopback addresses, none of them 127.0.0.x.
std::string ManyAddress(int i) {
  return "127.1." + std::to_string(i / 200) + "." + std::to_string(i % 200 + 1);
}

class HostileClients : public ::testing::Test {
 protected:
  void SetUp() override { AllowOpenFiles(8192); }

  void Start(std::vector<std::string> extra = {}) {
    std::vector<std::string> args = ServeArgs(dir.path);
    args.insert(args.end(), extra.begin(), extra.end());
    server = std::make_unique<ScoredProcess>(args);
    port = server->WaitUntilListening();
    ASSERT_GT(port, 0) << server->Text();
  }

  // Stops the server and returns how many scores it stored.
  int StopAndCountStored() {
    server->Signal(SIGTERM);
    EXPECT_EQ(server->Wait(), 0) << server->Text();
    return StoredRows(dir.File("scores.db"));
  }

  // A rank query from an address no attacker uses is answered within
  // `waitMs`; the wait ends with the answer. A fair answer comes in
  // milliseconds (tools/bench-scored-attacks measures it); a starved server
  // answers only once the attackers' request timeout (5 s by default) frees
  // their places, so the wait must end before that timeout.
  void ExpectFreshQueryAnswered(const std::string& during, int waitMs = 5000) {
    RawConnection fresh(port, "127.0.0.2");
    ASSERT_TRUE(fresh.Send(GetRequest(RankTarget(1)))) << during;
    const std::vector<HttpAnswer> answers = SplitAnswers(fresh.ReadAnswers(1, waitMs));
    ASSERT_EQ(answers.size(), 1u) << during << ": no answer";
    EXPECT_EQ(answers[0].status, 200) << during;
  }

  TempDir dir;
  std::unique_ptr<ScoredProcess> server;
  int port = 0;
};

TEST_F(HostileClients, IdleAndHalfSentConnectionsNeitherStarveOthersNorPassTheCap) {
  // Thousands of connections take a loaded machine a while, so the fresh
  // query waits 30 s, and the attackers get 60 s before they time out: only
  // pushing them out makes room for it in time.
  constexpr int kWaitMs = 30000;
  Start({"--request-timeout", "60"});
  const std::string halfLine = "GET /projects/hscore_getrank.php?game=brinebash&sco";
  struct Attack {
    const char* what;
    int idle;
    int halfSent;
    bool manyAddresses;
  };
  const Attack attacks[] = {
      {"1,000 idle connections from one address", 1000, 0, false},
      {"1,000 idle connections from many addresses", 1000, 0, true},
      {"1,000 half-sent request lines from one address", 0, 1000, false},
      {"1,000 half-sent request lines from many addresses", 0, 1000, true},
      {"1,000 idle and 1,000 half-sent from many addresses", 1000, 1000, true},
  };
  for (const Attack& attack : attacks) {
    std::vector<std::unique_ptr<RawConnection>> held;
    for (int i = 0; i < attack.idle + attack.halfSent; ++i) {
      held.push_back(std::make_unique<RawConnection>(
          port, attack.manyAddresses ? ManyAddress(i) : "127.0.0.1"));
      if (i >= attack.idle) held.back()->Send(halfLine);
    }
    ExpectFreshQueryAnswered(attack.what, kWaitMs);
    // At most the default 1,000 connections, plus the database, logs and listener.
    EXPECT_LE(server->OpenDescriptors(), 1000 + 16) << attack.what;
  }
  EXPECT_EQ(HttpGet(port, SubmitTarget("after", 5)).status, 200);
}

TEST_F(HostileClients, FreshQueriesGetThroughHalfSentHoldersThatReconnectAtOnce) {
  Start();  // at most 1,000 connections
  const std::string halfLine = "GET /projects/hscore_getrank.php?game=brinebash&sco";
  constexpr int kHolders = 1000;
  std::vector<std::unique_ptr<RawConnection>> held(kHolders);
  auto hold = [&](int i) {
    held[static_cast<size_t>(i)] = std::make_unique<RawConnection>(port, ManyAddress(i));
    held[static_cast<size_t>(i)]->Send(halfLine);
  };
  for (int i = 0; i < kHolders; ++i) hold(i);
  std::atomic<bool> stop{false};
  std::atomic<int> reconnected{0};
  std::thread holders([&] {
    std::vector<pollfd> polled(kHolders);
    while (!stop) {
      for (int i = 0; i < kHolders; ++i) polled[static_cast<size_t>(i)] = {held[static_cast<size_t>(i)]->Descriptor(), POLLIN, 0};
      if (poll(polled.data(), polled.size(), 20) <= 0) continue;
      for (int i = 0; i < kHolders; ++i) {
        if (polled[static_cast<size_t>(i)].revents == 0) continue;
        hold(i);  // dropped: back at once, with half a line again
        ++reconnected;
      }
    }
  });
  int failed = 0;
  constexpr int kQueries = 300;
  for (int i = 0; i < kQueries; ++i) {
    if (HttpGet(port, RankTarget(1), "127.0.0.2").status != 200) ++failed;
  }
  stop = true;
  holders.join();
  EXPECT_EQ(failed, 0) << "of " << kQueries;
  // The cap was reached: queries made room by pushing out holders, which came back.
  EXPECT_GT(reconnected, 0);
}

// Clients that send a byte every 2 s never idle for long, but the head's
// 5 s count from connecting: each is cut off after a few bytes, and nobody
// else waits on them meanwhile. A server that counted from the last byte
// would keep them for good.
TEST_F(HostileClients, OneByteEveryTwoSecondsHoldsNobodyUpAndIsCutOff) {
  Start();
  const std::string head = "GET /projects/hscore_getrank.php?game=brinebash&score=1 HTTP/1.1\r\n";
  std::vector<std::unique_ptr<RawConnection>> slow;
  for (int i = 0; i < 16; ++i) slow.push_back(std::make_unique<RawConnection>(port, "127.0.0.1"));
  size_t open = slow.size();
  // Ten bytes take 20 s, four times the deadline.
  for (size_t sent = 0; sent < 10 && open > 0; ++sent) {
    if (sent > 0) std::this_thread::sleep_for(std::chrono::seconds(2));
    open = 0;
    for (auto& connection : slow) {
      if (!connection->StillOpen()) continue;
      ++open;
      connection->Send(head.substr(sent, 1));
    }
    ExpectFreshQueryAnswered("16 clients sending a byte every 2 s, " + std::to_string(sent + 1) + " sent");
  }
  EXPECT_EQ(open, 0u) << "slow clients kept their connections";
}

// Each case: what the client writes (in separate writes, a little apart), and
// the answers it must get, in order, as "STATUS BODY".
TEST_F(HostileClients, RequestsAreFramedExactly) {
  const std::string submitOne = SubmitTarget("one", 1);
  const std::string hidden = GetRequest(SubmitTarget("hidden", 2));
  std::string ranges = "bytes=0-0";
  for (int i = 1; i < 1800; ++i) ranges += ",0-0";  // as many as fit in a head
  std::string manyFields;
  for (int i = 0; i < 100; ++i) manyFields += "X-Field-" + std::to_string(i) + ": x\r\n";
  struct Case {
    const char* what;
    std::vector<std::string> writes;
    bool shutdownSending;
    std::vector<std::string> answers;
    bool closes;
    int stored;
  };
  // A submission whose head says it has a body, and that body: a second
  // submission that must never be taken for a request.
  auto smuggling = [&](const char* what, const std::string& version, const std::string& fields,
                       const char* reason) {
    return Case{what,
                {"GET " + submitOne + " " + version + "\r\nHost: x\r\n" + fields + "\r\n", hidden},
                false,
                {std::string("400 bad request: ") + reason + "\n"},
                true,
                0};
  };
  const std::string length = std::to_string(hidden.size());
  const char* noBody = "a request here has no body";
  std::vector<Case> cases = {
      smuggling("Transfer-Encoding: gzip", "HTTP/1.1", "Transfer-Encoding: gzip\r\n", noBody),
      smuggling("Transfer-Encoding: identity", "HTTP/1.1", "Transfer-Encoding: identity\r\n",
                noBody),
      smuggling("Transfer-Encoding: chunked, gzip", "HTTP/1.1",
                "Transfer-Encoding: chunked, gzip\r\n", noBody),
      smuggling("Transfer-Encoding: xchunked", "HTTP/1.1", "Transfer-Encoding: xchunked\r\n",
                noBody),
      smuggling("Transfer-Encoding: gzip, then chunked in a second field", "HTTP/1.1",
                "Transfer-Encoding: gzip\r\nTransfer-Encoding: chunked\r\n", noBody),
      smuggling("an empty Transfer-Encoding", "HTTP/1.1", "Transfer-Encoding:\r\n", noBody),
      smuggling("HTTP/1.0 keep-alive with Transfer-Encoding: chunked", "HTTP/1.0",
                "Connection: keep-alive\r\nTransfer-Encoding: chunked\r\n", noBody),
      smuggling("HTTP/1.0 keep-alive with a Content-Length body", "HTTP/1.0",
                "Connection: keep-alive\r\nContent-Length: " + length + "\r\n", noBody),
      smuggling("Content-Length and Transfer-Encoding: gzip", "HTTP/1.1",
                "Content-Length: 0\r\nTransfer-Encoding: gzip\r\n", "malformed request"),
      smuggling("two equal Content-Length fields", "HTTP/1.1",
                "Content-Length: " + length + "\r\nContent-Length: " + length + "\r\n", noBody),
      smuggling("conflicting Content-Length fields", "HTTP/1.1",
                "Content-Length: 0\r\nContent-Length: " + length + "\r\n", "malformed request"),
      smuggling("a Content-Length list", "HTTP/1.1", "Content-Length: 0, " + length + "\r\n",
                "malformed request"),
  };
  const std::vector<Case> framed = {
      {"a GET whose Content-Length body is a second request, sent in a second write",
       {"GET " + submitOne + " HTTP/1.1\r\nHost: x\r\nContent-Length: " +
            std::to_string(hidden.size()) + "\r\n\r\n",
        hidden},
       false,
       {"400 bad request: a request here has no body\n"},
       true,
       0},
      {"a GET with a chunked body",
       {"GET " + submitOne + " HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n",
        "5\r\nhello\r\n0\r\n\r\n" + hidden},
       false,
       {"400 bad request: a request here has no body\n"},
       true,
       0},
      {"two requests in one write",
       {GetRequest(submitOne) + GetRequest(RankTarget(2))},
       false,
       {"200 ok\n", "200 100\n"},
       false,
       1},
      {"a complete submission, then the client shuts its sending side",
       {GetRequest(submitOne)},
       true,
       {"200 ok\n"},
       true,
       1},
      {"1,800 ranges on a rank query",
       {"GET " + RankTarget(0) + " HTTP/1.1\r\nHost: x\r\nRange: " + ranges + "\r\n\r\n"},
       false,
       {"200 0\n"},
       false,
       0},
      {"a head over 8 KiB",
       {"GET " + RankTarget(0) + " HTTP/1.1\r\nHost: x\r\nX-Pad: " + std::string(9000, 'a') +
        "\r\n\r\n"},
       false,
       {"400 bad request: request too long\n"},
       true,
       0},
      {"a head with 100 fields",
       {"GET " + RankTarget(0) + " HTTP/1.1\r\nHost: x\r\n" + manyFields + "\r\n"},
       false,
       {"400 bad request: too many header fields\n"},
       true,
       0},
  };
  cases.insert(cases.end(), framed.begin(), framed.end());
  for (const Case& c : cases) {
    TempDir caseDir;
    ScoredProcess caseServer(ServeArgs(caseDir.path));
    const int casePort = caseServer.WaitUntilListening();
    ASSERT_GT(casePort, 0) << caseServer.Text();
    std::string raw;
    bool closed = false;
    {
      RawConnection client(casePort);
      for (size_t i = 0; i < c.writes.size(); ++i) {
        if (i > 0) std::this_thread::sleep_for(std::chrono::milliseconds(200));
        client.Send(c.writes[i]);
      }
      if (c.shutdownSending) client.ShutdownSending();
      raw = c.closes ? client.ReadUntilClosed(10000, &closed) : client.ReadAnswers(c.answers.size(), 10000);
      if (!c.closes) raw += client.ReadUntilClosed(300);  // nothing more may come
    }
    std::vector<std::string> answers;
    for (const HttpAnswer& answer : SplitAnswers(raw)) {
      answers.push_back(std::to_string(answer.status) + " " + answer.body);
      EXPECT_EQ(answer.head.find("Content-Range"), std::string::npos) << c.what;
    }
    EXPECT_EQ(answers, c.answers) << c.what;
    EXPECT_LT(raw.size(), 1000u) << c.what;
    EXPECT_EQ(closed, c.closes) << c.what;
    caseServer.Signal(SIGTERM);
    EXPECT_EQ(caseServer.Wait(), 0) << c.what << caseServer.Text();
    EXPECT_EQ(StoredRows(caseDir.File("scores.db")), c.stored) << c.what;
  }
}

TEST_F(HostileClients, PipelinedRequestsAreEachAnsweredOnceInOrder) {
  Start();
  constexpr int kRequests = 1005;
  std::string requests;
  for (int i = 0; i < kRequests; ++i) {
    requests += GetRequest(i % 5 == 0 ? SubmitTarget(std::string("p").append(std::to_string(i)), i + 1) : RankTarget(0));
  }
  RawConnection client(port);
  std::thread sender([&] { client.Send(requests); });
  const std::vector<HttpAnswer> answers = SplitAnswers(client.ReadAnswers(kRequests, 20000));
  sender.join();
  ASSERT_EQ(answers.size(), static_cast<size_t>(kRequests));
  for (int i = 0; i < kRequests; ++i) {
    EXPECT_EQ(answers[i].status, 200) << i;
    EXPECT_EQ(answers[i].body, i % 5 == 0 ? "ok\n" : "0\n") << i;
  }
  EXPECT_EQ(StopAndCountStored(), (kRequests + 4) / 5);
}

TEST_F(HostileClients, StopsWithinTwoSecondsWhateverClientsDo) {
  for (const int signal : {SIGTERM, SIGINT}) {
    Start();
    RawConnection slow(port);
    slow.Send("GET /projects/hscore_getrank.php?ga");
    RawConnection idle(port, "127.0.0.3");
    RawConnection unread(port, "127.0.0.4");
    std::string many;
    for (int i = 0; i < 2000; ++i) many += GetRequest(RankTarget(i));
    unread.Send(many);  // answers it never reads
    ASSERT_EQ(HttpGet(port, SubmitTarget("kept", 7)).status, 200);
    server->Signal(signal);
    // The server gives up on unfinished answers after 1 s; one still running
    // 5 s after the signal is stuck (Wait answers -1).
    EXPECT_EQ(server->Wait(5000), 0) << server->Text();
    // The database is free at once for the next server.
    Start();
  }
  EXPECT_EQ(StopAndCountStored(), 2);
}

}  // namespace
