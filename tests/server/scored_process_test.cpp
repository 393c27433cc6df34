// The real brinebash-scored program: options, signals, restarts.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/scored_process.h"
#include "server/server_test_support.h"

namespace {

// Reads every name in the scores table through a read-only connection, as a multiset so a name
// stored twice counts twice; failures to open or prepare are reported as test failures, not
// thrown.
std::multiset<std::string> StoredNames(const std::string& path) {
  std::multiset<std::string> names;
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(db, "SELECT name FROM scores", -1, &statement, nullptr),
            SQLITE_OK);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    names.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return names;
}

// The usual serving arguments plus --log-requests, so the server writes one line per answered
// request.
std::vector<std::string> LoggingServeArgs(const TempDir& dir) {
  std::vector<std::string> args = ServeArgs(dir.path);
  args.push_back("--log-requests");
  return args;
}

// The exit codes the tests rely on are 0 for --help and 2 for a bad option value or an unknown
// option. The help text must name every listed option, and the bad-value message must name the
// option.
TEST(ScoredProcess, HelpAndBadOptions) {
  ScoredProcess help({"--help"});
  EXPECT_EQ(help.Wait(), 0);
  for (const char* option :
       {"--address", "--port", "--db", "--rate-limit", "--threads", "--import", "--max-connections",
        "--max-per-address", "--request-timeout", "--db-timeout", "--log-requests", "--key-file",
        "--verify-threads", "--refuse-unverified", "--count-unverified", "--no-tickets",
        "--metrics-address"}) {
    EXPECT_NE(help.Text().find(option), std::string::npos) << option;
  }

  ScoredProcess badPort({"--port", "eighty"});
  EXPECT_EQ(badPort.Wait(), 2);
  EXPECT_NE(badPort.Text().find("--port"), std::string::npos) << badPort.Text();
  ScoredProcess unknown({"--fast"});
  EXPECT_EQ(unknown.Wait(), 2);
}

// Four threads submit unique names ("t2-17" is thread 2's seventeenth) until a request gets no
// answer at all. SIGTERM is sent once 100 submissions are answered or 30 seconds pass. Each name
// answered with 200 must be stored exactly once, and the stored count must equal the answered
// count, so nothing is stored without its answer reaching the client.
TEST(ScoredProcess, SigtermDuringSubmissionsKeepsEveryAnsweredOne) {
  TempDir dir;
  ScoredProcess server(ServeArgs(dir.path));
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();

  std::atomic<int> answeredCount{0};
  std::vector<std::vector<std::string>> answered(4);
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 1; i < 100000; ++i) {
        const std::string name = std::string("t").append(std::to_string(t)).append("-").append(std::to_string(i));
        const HttpAnswer answer = HttpGet(port, SubmitTarget(name, i));
        // Status 0 means refused or closed without an answer, which after SIGTERM means the server
        // has stopped.
        if (answer.status == 0) return;  // the server is gone
        if (answer.status == 200) {
          answered[static_cast<size_t>(t)].push_back(name);
          ++answeredCount;
        }
      }
    });
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  // answeredCount is atomic because the senders raise it while this loop reads it; each vector in
  // answered is written by one thread only and read after the joins.
  while (answeredCount < 100 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  server.Signal(SIGTERM);
  for (std::thread& sender : senders) sender.join();
  EXPECT_EQ(server.Wait(), 0) << server.Text();
  EXPECT_NE(server.Text().find("SIGTERM"), std::string::npos) << server.Text();

  // The file is read only after Wait, once the server has exited.
  const std::multiset<std::string> stored = StoredNames(dir.File("scores.db"));
  size_t total = 0;
  for (const auto& names : answered) {
    for (const std::string& name : names) {
      EXPECT_EQ(stored.count(name), 1u) << "answered but not stored: " << name;
    }
    total += names.size();
  }
  EXPECT_GE(total, 100u);
  EXPECT_EQ(stored.size(), total);  // and nothing stored that was not answered
}

// The name holds characters that are special in a query string, so it must survive
// percent-encoding and storage. The expected ranks equal the share of stored scores below the
// asked one: with 10, 20, 30 and 40 stored, 30 has 2 of 4 below it and gives 50, and 41 has 4 of 4
// and gives 100. After 50 is added, 4 of 5 are below it, giving 80.
TEST(ScoredProcess, SigintThenRestartKeepsScoresNamesAndRanks) {
  TempDir dir;
  const std::string name = "a&b=c #d";
  {
    ScoredProcess server(ServeArgs(dir.path, "10/60"));
    const int port = server.WaitUntilListening();
    ASSERT_GT(port, 0) << server.Text();
    for (int score : {10, 20, 30, 40}) {
      ASSERT_EQ(HttpGet(port, SubmitTarget(name, score)).status, 200);
    }
    EXPECT_EQ(HttpGet(port, RankTarget(30)).body, "50\n");
    server.Signal(SIGINT);
    EXPECT_EQ(server.Wait(), 0) << server.Text();
    EXPECT_NE(server.Text().find("stopped"), std::string::npos) << server.Text();
  }
  EXPECT_EQ(StoredNames(dir.File("scores.db")), std::multiset<std::string>({name, name, name, name}));

  ScoredProcess restarted(ServeArgs(dir.path));
  const int port = restarted.WaitUntilListening();
  ASSERT_GT(port, 0) << restarted.Text();
  EXPECT_NE(restarted.Text().find("with 4 scores"), std::string::npos) << restarted.Text();
  EXPECT_EQ(HttpGet(port, RankTarget(30)).body, "50\n");
  EXPECT_EQ(HttpGet(port, RankTarget(41)).body, "100\n");
  ASSERT_EQ(HttpGet(port, SubmitTarget("fifth", 50)).status, 200);
  EXPECT_EQ(HttpGet(port, RankTarget(50)).body, "80\n");
  restarted.Signal(SIGTERM);
  EXPECT_EQ(restarted.Wait(), 0) << restarted.Text();
}

// The first server must already be listening before the second starts; the second must then exit 1
// and mention another server.
TEST(ScoredProcess, ASecondServerOnTheSameDatabaseRefusesToStart) {
  TempDir dir;
  ScoredProcess first(ServeArgs(dir.path));
  ASSERT_GT(first.WaitUntilListening(), 0) << first.Text();
  ScoredProcess second(ServeArgs(dir.path));
  EXPECT_EQ(second.Wait(), 1);
  EXPECT_NE(second.Text().find("another server"), std::string::npos) << second.Text();
  first.Signal(SIGTERM);
  EXPECT_EQ(first.Wait(), 0);
}

// The import run reads 100 lines "score name" for scores 1 to 100 into the database and exits. A
// server started on that file then answers from it: 76 has 75 of 100 scores below it, hence "75".
TEST(ScoredProcess, ImportLoadsScoresForServing) {
  TempDir dir;
  const std::string file = dir.File("scores.txt");
  FILE* f = fopen(file.c_str(), "w");
  ASSERT_NE(f, nullptr);
  for (int score = 1; score <= 100; ++score) fprintf(f, "%d bulk player\n", score);
  fclose(f);
  ScoredProcess import({"--db", dir.File("scores.db"), "--import", file});
  EXPECT_EQ(import.Wait(), 0) << import.Text();
  EXPECT_NE(import.Text().find("imported 100 scores"), std::string::npos) << import.Text();

  ScoredProcess server(ServeArgs(dir.path));
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  EXPECT_EQ(HttpGet(port, RankTarget(76)).body, "75\n");
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
}

// The expected log lines show each target as sent, with the percent-encoding SubmitTarget applied.
// The raw byte 0xE9 in the last path is logged as %E9, not written out. Answers with 400 and 404
// are logged as well.
TEST(ScoredProcess, RequestLogShowsEveryAnsweredRequestWithoutRawBytes) {
  TempDir dir;
  ScoredProcess server(LoggingServeArgs(dir));
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  ASSERT_EQ(HttpGet(port, RankTarget(7)).status, 200);
  ASSERT_EQ(HttpGet(port, SubmitTarget("a&b #c", 12)).status, 200);
  ASSERT_EQ(HttpGet(port, "/projects/hscore_getrank.php?game=other&score=1").status, 400);
  ASSERT_EQ(HttpGet(port, "/nothing\xE9here").status, 404);
  const std::vector<std::string> lines = {
      "127.0.0.1 GET /projects/hscore_getrank.php?game=brinebash&score=7 200\n",
      "127.0.0.1 GET /projects/hscore_submit.php?game=brinebash&n=a%26b%20%23c&s=12 200\n",
      "127.0.0.1 GET /projects/hscore_getrank.php?game=other&score=1 400\n",
      "127.0.0.1 GET /nothing%E9here 404\n"};
  for (const std::string& line : lines) {
    EXPECT_TRUE(server.WaitForOutput(line, 5000)) << line << server.Text();
  }
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
}

// Without --log-requests, no request line reaches the output.
TEST(ScoredProcess, RequestsAreNotLoggedUnlessAskedFor) {
  TempDir dir;
  ScoredProcess server(ServeArgs(dir.path));
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  ASSERT_EQ(HttpGet(port, RankTarget(7)).status, 200);
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
  EXPECT_EQ(server.Text().find("hscore_getrank"), std::string::npos) << server.Text();
}

// Each of 4 connections pipelines 2000 GETs in one stream while nobody reads the server's output.
// Sending runs on its own thread so the client reads answers while still sending; done in one
// thread, both sides could block with full socket buffers. All 8000 requests must be answered even
// though log lines are dropped.
TEST(ScoredProcess, AnUnreadOutputLosesLogLinesButNoAnswers) {
  TempDir dir;
  ScoredProcess server(LoggingServeArgs(dir));
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  // Far more log than the pipe and the server's own queue hold, with nobody
  // reading the output meanwhile.
  constexpr int kConnections = 4;
  constexpr int kRequests = 2000;
  std::string requests;
  for (int i = 0; i < kRequests; ++i) requests += GetRequest(RankTarget(i));
  std::vector<std::thread> clients;
  std::atomic<int> answered{0};
  for (int c = 0; c < kConnections; ++c) {
    clients.emplace_back([&] {
      RawConnection client(port);
      std::thread sender([&] { client.Send(requests); });
      // SplitAnswers counts only complete answers, so a cut-off one at the end is not counted.
      answered += static_cast<int>(SplitAnswers(client.ReadAnswers(kRequests, 20000)).size());
      sender.join();
    });
  }
  for (std::thread& client : clients) client.join();
  EXPECT_EQ(answered, kConnections * kRequests);
  // Once the output is read again, the loss is told.
  EXPECT_TRUE(server.WaitForOutput("lines of output were lost while the output was not being read"))
      << server.Text().substr(0, 200);
  // The server must still answer after the lost-output notice.
  EXPECT_EQ(HttpGet(port, RankTarget(1)).status, 200);
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0);
}

// Runs twice: once deleting the file, once renaming a different SQLite database over it. Either
// way, submissions get 503 while rank queries still get 200. At SIGTERM the server exits 1, names
// the path, and leaves out the usual line that every answered submission is stored.
TEST(ScoredProcess, ADatabaseFileDeletedOrReplacedWhileServingIsNoticed) {
  for (const bool replace : {false, true}) {
    TempDir dir;
    const std::string path = dir.File("scores.db");
    ScoredProcess server(ServeArgs(dir.path));
    const int port = server.WaitUntilListening();
    ASSERT_GT(port, 0) << server.Text();
    ASSERT_EQ(HttpGet(port, SubmitTarget("before", 1)).status, 200);
    if (replace) {
      sqlite3* other = nullptr;
      ASSERT_EQ(sqlite3_open(dir.File("other.db").c_str(), &other), SQLITE_OK);
      sqlite3_exec(other, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
      sqlite3_close(other);
      // rename swaps the path in one step, so the server's open file is no longer the one at the
      // path.
      ASSERT_EQ(std::rename(dir.File("other.db").c_str(), path.c_str()), 0);
    } else {
      ASSERT_EQ(std::remove(path.c_str()), 0);
    }
    for (int i = 0; i < 3; ++i) {
      // Three submissions in a row show the refusal holds, not just once.
      EXPECT_EQ(HttpGet(port, SubmitTarget("after", 2)).status, 503) << replace;
    }
    EXPECT_TRUE(server.WaitForOutput("was deleted or replaced while the server ran", 5000))
        << server.Text();
    EXPECT_EQ(HttpGet(port, RankTarget(2)).status, 200);  // ranks are still answered
    if (!replace) {
      // The path is free for a new server again.
      ScoredProcess second(ServeArgs(dir.path));
      EXPECT_GT(second.WaitUntilListening(), 0) << second.Text();
    }
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 1) << server.Text();
    EXPECT_NE(server.Text().find("stopped; the database file " + path + " was deleted, replaced or overwritten"),
              std::string::npos)
        << server.Text();
    EXPECT_EQ(server.Text().find("every answered submission is stored"), std::string::npos);
  }
}

TEST(ScoredProcess, AFullDiskIsSaidOnceThenCounted) {
  TempDir dir;
  ScoredProcess server(ServeArgs(dir.path), -1, 256 * 1024);
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  int refused = 0;
  // Each of 200 submissions must get 200 or 503, and more than 100 refusals are required for the
  // check to mean anything.
  for (int i = 1; i <= 200; ++i) {
    const int status = HttpGet(port, SubmitTarget("filler" + std::to_string(i), i)).status;
    EXPECT_TRUE(status == 200 || status == 503) << status;
    if (status == 503) ++refused;
  }
  ASSERT_GT(refused, 100) << "the database never filled its room";
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0) << server.Text();
  const std::string& text = server.Text();
  // SQLite's words for it depend on how the write failed; each is said once.
  const size_t first = text.find("brinebash-scored: cannot store scores: ");
  ASSERT_NE(first, std::string::npos) << text;
  const std::string failure = text.substr(first, text.find('\n', first) + 1 - first);
  EXPECT_EQ(text.find(failure, first + 1), std::string::npos) << text;
  EXPECT_NE(text.find("brinebash-scored: ... " + std::to_string(refused - 1) + " more like this\n"),
            std::string::npos)
      << text;
}

// Each unusable path must end the start with exit 1 and exactly one line of output, naming the
// path and the reason.
TEST(ScoredProcess, AnUnusableDatabaseStopsTheStartWithOneClearLine) {
  // Read-only cases need a user that permissions apply to: root writes anyway.
  const int nobody = 65534;
  const bool root = geteuid() == 0;
  TempDir dir;
  // mkdtemp makes the folder 0700; 0755 lets another user reach the files inside.
  chmod(dir.path.c_str(), 0755);
  auto makeFile = [&](const std::string& path, const char* content, mode_t mode) {
    FILE* f = fopen(path.c_str(), "w");
    ASSERT_NE(f, nullptr);
    fputs(content, f);
    fclose(f);
    chmod(path.c_str(), mode);
    if (root) {
      ASSERT_EQ(chown(path.c_str(), nobody, nobody), 0);
    }
  };
  // The file is made while the folder is still writable; chmod 0555 afterwards keeps anything new
  // from being created beside it.
  mkdir(dir.File("locked").c_str(), 0755);
  makeFile(dir.File("locked/scores.db"), "", 0644);
  chmod(dir.File("locked").c_str(), 0555);
  if (root) {
    ASSERT_EQ(chown(dir.File("locked").c_str(), nobody, nobody), 0);
  }
  makeFile(dir.File("readonly.db"), "", 0444);
  makeFile(dir.File("text.db"), "scores? no, these are just some words, long enough to matter.", 0644);

  struct Case {
    std::string path;
    std::string reason;
  };
  const Case cases[] = {
      {dir.File("missing/scores.db"), "the folder " + dir.File("missing") + " does not exist"},
      {dir.File("text.db"), "the file is not an SQLite database"},
      {dir.File("readonly.db"), "the file is read-only"},
      {dir.File("locked/scores.db"), "the folder " + dir.File("locked") + " is read-only"},
  };
  for (const Case& c : cases) {
    ScoredProcess server({"--port", "0", "--db", c.path}, root ? nobody : -1);
    EXPECT_EQ(server.Wait(), 1) << c.path;
    const std::string expected = "brinebash-scored: cannot open the database " + c.path + ": " + c.reason;
    // rfind(expected, 0) == 0 checks that the output starts with the expected line, and the
    // newline count checks it is the only line.
    EXPECT_EQ(server.Text().rfind(expected, 0), 0u) << server.Text();
    EXPECT_EQ(std::count(server.Text().begin(), server.Text().end(), '\n'), 1) << server.Text();
  }
}

}  // namespace
