// The real brinebash-scored program on PostgreSQL: start-up errors, and
// scores acknowledged under load that must survive a killed server or a
// restarted database.

#include <gtest/gtest.h>
#include <libpq-fe.h>
#include <signal.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/postgres_cluster.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"

namespace {

PostgresCluster* ClusterOrSkip(std::string* whyNot) { return PostgresCluster::Shared(whyNot); }

std::vector<std::string> PostgresServeArgs(const std::string& db) {
  // One ticket key for every server of the test process, removed at its end.
  static TempDir keys;
  return {"--port", "0", "--db", db, "--rate-limit", "off", "--threads", "8",
          "--key-file", keys.File("ticket.key"), "--count-unverified"};
}

std::multiset<std::string> StoredNames(const std::string& db) {
  std::multiset<std::string> names;
  PGconn* conn = PQconnectdb(db.c_str());
  PGresult* result = PQexec(conn, "SELECT name FROM scores");
  EXPECT_EQ(PQresultStatus(result), PGRES_TUPLES_OK) << PQerrorMessage(conn);
  for (int row = 0; row < PQntuples(result); ++row) names.insert(PQgetvalue(result, row, 0));
  PQclear(result);
  PQfinish(conn);
  return names;
}

// Takes every stored score as verified, so that the board shows it.
void MarkVerified(const std::string& db) {
  PGconn* conn = PQconnectdb(db.c_str());
  PGresult* result = PQexec(conn, "UPDATE scores SET verified = true");
  EXPECT_EQ(PQresultStatus(result), PGRES_COMMAND_OK) << PQerrorMessage(conn);
  PQclear(result);
  PQfinish(conn);
}

// Submitters that spread unique names over the given servers until stopped,
// and keep the names of the submissions answered 200.
class SubmissionLoad {
 public:
  SubmissionLoad(std::vector<int> ports, int threads) {
    for (int t = 0; t < threads; ++t) {
      senders.emplace_back([this, ports, t] {
        for (int i = 0; !stop; ++i) {
          const std::string name = std::string("t").append(std::to_string(t)).append("-").append(std::to_string(i));
          const int port = ports[static_cast<size_t>(i) % ports.size()];
          const int status = HttpGet(port, SubmitTarget(name, 1 + i % 1000)).status;
          std::lock_guard<std::mutex> lock(mutex);
          if (status == 200) answered.push_back(name);
          ++statuses[status];
          // Like the game, which does not hammer a failing server.
          if (status != 200) std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
      });
    }
  }
  ~SubmissionLoad() { Stop(); }

  void Stop() {
    stop = true;
    for (std::thread& sender : senders)
      if (sender.joinable()) sender.join();
  }
  size_t Answered() {
    std::lock_guard<std::mutex> lock(mutex);
    return answered.size();
  }
  // Waits until `more` further submissions have been answered 200.
  bool WaitForMore(size_t more, int seconds = 60) {
    const size_t target = Answered() + more;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (Answered() < target) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }

  std::vector<std::string> answered;
  std::map<int, int> statuses;  // how many answers of each status (0: none)

 private:
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::vector<std::thread> senders;
};

void ExpectAllStored(const std::vector<std::string>& answered, const std::string& db) {
  const std::multiset<std::string> stored = StoredNames(db);
  for (const std::string& name : answered)
    EXPECT_EQ(stored.count(name), 1u) << "answered but not stored: " << name;
}

TEST(PostgresScoredProcess, BadConnectionsStopWithOneLineAndNoPassword) {
  std::string whyNot;
  PostgresCluster* cluster = ClusterOrSkip(&whyNot);
  if (!cluster) GTEST_SKIP() << whyNot;
  const std::string wrong = "wrong-pw-Xq7";
  const std::string port = std::to_string(cluster->Port());
  struct Case {
    std::string db;
    const char* expected;
    std::string secret;
  };
  const std::vector<Case> cases = {
      {cluster->Uri("postgres", wrong), "password authentication failed", wrong},
      {"postgresql://postgres:" + wrong + "@nohost.invalid:" + port + "/postgres",
       "could not translate host name", wrong},
      {cluster->Uri("no_such_db", PostgresCluster::kPassword), "\"no_such_db\" does not exist",
       PostgresCluster::kPassword},
      {"host=127.0.0.1 port=" + port + " user=postgres password=" + wrong + " dbname=postgres",
       "password authentication failed", wrong},
      {"postgresql://postgres:" + wrong + "@127.0.0.1:notaport/x", "invalid integer value", wrong},
      {"postgresql://postgres:" + wrong + "@127.0.0.1/x?sslmode=maybe&nosuch=1", "connection string",
       wrong},
  };
  for (const Case& c : cases) {
    ScoredProcess server(PostgresServeArgs(c.db));
    EXPECT_EQ(server.Wait(), 1) << c.db;
    const std::string& text = server.Text();
    EXPECT_NE(text.find(c.expected), std::string::npos) << text;
    EXPECT_EQ(text.find(c.secret), std::string::npos) << "the password shows: " << text;
    EXPECT_EQ(text.find('\n'), text.size() - 1) << "not one line: " << text;
  }
}

TEST(PostgresScoredProcess, KillingOneOfTwoServersUnderLoadLosesNoAnsweredScore) {
  std::string whyNot;
  PostgresCluster* cluster = ClusterOrSkip(&whyNot);
  if (!cluster) GTEST_SKIP() << whyNot;
  const std::string db = cluster->NewDatabase();
  ScoredProcess first(PostgresServeArgs(db)), second(PostgresServeArgs(db));
  const int firstPort = first.WaitUntilListening();
  const int secondPort = second.WaitUntilListening();
  ASSERT_GT(firstPort, 0) << first.Text();
  ASSERT_GT(secondPort, 0) << second.Text();

  SubmissionLoad load({firstPort, secondPort}, 6);
  ASSERT_TRUE(load.WaitForMore(200));
  first.Signal(SIGKILL);
  // The survivor goes on answering.
  ASSERT_TRUE(load.WaitForMore(100));
  load.Stop();
  ExpectAllStored(load.answered, db);

  // The survivor ranks every stored score, its own and the killed server's:
  // all of them lie below 1001, and none below 1.
  EXPECT_EQ(HttpGet(secondPort, RankTarget(1001)).body, "100\n");
  EXPECT_EQ(HttpGet(secondPort, RankTarget(1)).body, "0\n");
}

TEST(PostgresScoredProcess, DatabaseRestartUnderLoadLosesNoAnsweredScore) {
  std::string whyNot;
  PostgresCluster* cluster = ClusterOrSkip(&whyNot);
  if (!cluster) GTEST_SKIP() << whyNot;
  const std::string db = cluster->NewDatabase();
  ScoredProcess server(PostgresServeArgs(db));
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();

  SubmissionLoad load({port}, 4);
  ASSERT_TRUE(load.WaitForMore(100));
  ASSERT_TRUE(cluster->Stop());
  // While it is down: no score is acknowledged, ranks still come.
  EXPECT_EQ(HttpGet(port, SubmitTarget("while down", 5)).status, 503);
  const HttpAnswer rank = HttpGet(port, RankTarget(500));
  EXPECT_EQ(rank.status, 200);
  EXPECT_NE(rank.body, "0\n");
  ASSERT_TRUE(cluster->Start());
  // The server finds the database again by itself.
  ASSERT_TRUE(load.WaitForMore(100)) << server.Text();
  load.Stop();
  EXPECT_GT(load.statuses[503], 0);
  EXPECT_EQ(load.statuses[0], 0);
  ExpectAllStored(load.answered, db);
  EXPECT_EQ(StoredNames(db).count("while down"), 0u);
}

// Continues the cluster when it goes out of scope, whatever the test did.
struct FrozenCluster {
  explicit FrozenCluster(PostgresCluster& cluster) : cluster(cluster) { frozen = cluster.Freeze(); }
  ~FrozenCluster() { Thaw(); }
  void Thaw() {
    if (frozen) cluster.Thaw();
    frozen = false;
  }
  PostgresCluster& cluster;
  bool frozen;
};

// Whether the process has a socket open (to the database, before it serves).
bool HoldsASocket(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid) + "/fd";
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::error_code unreadable;
    if (std::filesystem::read_symlink(entry.path(), unreadable).string().starts_with("socket:")) {
      return true;
    }
  }
  return false;
}

double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

TEST(PostgresScoredProcess, AFrozenDatabaseIsTakenAsDownAndHoldsNobody) {
  std::string whyNot;
  PostgresCluster* cluster = ClusterOrSkip(&whyNot);
  if (!cluster) GTEST_SKIP() << whyNot;
  const std::string db = cluster->NewDatabase();
  std::vector<std::string> args = PostgresServeArgs(db);
  args.insert(args.end(), {"--db-timeout", "1"});
  ScoredProcess server(args);
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  for (int score : {10, 20, 30}) {
    ASSERT_EQ(HttpGet(port, SubmitTarget("before", score)).status, 200);
  }
  MarkVerified(db);
  bool boardHasThem = false;
  for (const auto start = std::chrono::steady_clock::now(); !boardHasThem && SecondsSince(start) < 10;) {
    boardHasThem = HttpGet(port, "/api/top").body.find("\"score\":30") != std::string::npos;
  }
  ASSERT_TRUE(boardHasThem);

  {
    FrozenCluster frozen(*cluster);
    ASSERT_TRUE(frozen.frozen);
    // Submissions from one address wait on the database meanwhile; the
    // answers below must come all the same, that address's rank query too.
    std::vector<std::future<int>> waiting;
    for (int i = 0; i < 4; ++i) {
      waiting.push_back(std::async(std::launch::async, [port, i] {
        return HttpGet(port, SubmitTarget("frozen" + std::to_string(i), 5), "127.0.0.5").status;
      }));
    }
    struct Case {
      const char* target;
      const char* from;
      const char* bodyHolds;
    };
    const Case cases[] = {
        {"/projects/hscore_getrank.php?game=brinebash&score=25", "127.0.0.5", "66"},
        {"/projects/hscore_getrank.php?game=brinebash&score=25", "127.0.0.6", "66"},
        {"/api/top?limit=2", "127.0.0.6", "\"score\":30"},
        {"/", "127.0.0.7", "before"},
    };
    for (int round = 0; round < 2; ++round) {  // the second after the cache's second
      for (const Case& c : cases) {
        const HttpAnswer answer = HttpGet(port, c.target, c.from);
        EXPECT_EQ(answer.status, 200) << c.target << " from " << c.from;
        EXPECT_NE(answer.body.find(c.bodyHolds), std::string::npos) << c.target << answer.body;
      }
      if (round == 0) std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
    for (auto& submission : waiting) EXPECT_EQ(submission.get(), 503);
    EXPECT_TRUE(server.WaitForOutput("cannot store scores", 5000)) << server.Text();
  }
  // Thawed, it is used again at once.
  int status = 0;
  const auto recovering = std::chrono::steady_clock::now();
  while (status != 200 && SecondsSince(recovering) < 30) {
    status = HttpGet(port, SubmitTarget("after", 40)).status;
  }
  EXPECT_EQ(status, 200) << server.Text();
  MarkVerified(db);
  // And the board reads it again (it holds the old rows for at most a second).
  bool boardCaughtUp = false;
  while (!boardCaughtUp && SecondsSince(recovering) < 30) {
    boardCaughtUp = HttpGet(port, "/api/top").body.find("\"score\":40") != std::string::npos;
    if (!boardCaughtUp) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  EXPECT_TRUE(boardCaughtUp);

  // Frozen again, a submission under way cannot hold a stopping server, nor
  // can a start that waits on the database with a long deadline.
  {
    FrozenCluster frozen(*cluster);
    std::vector<std::string> patient = PostgresServeArgs(db);
    patient.insert(patient.end(), {"--db-timeout", "60"});
    ScoredProcess starting(patient);
    const auto connecting = std::chrono::steady_clock::now();
    while (!HoldsASocket(starting.Pid()) && SecondsSince(connecting) < 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    starting.Signal(SIGTERM);
    EXPECT_EQ(starting.Wait(5000), 1) << starting.Text();
    EXPECT_NE(starting.Text().find("SIGTERM before serving, stopping"), std::string::npos)
        << starting.Text();

    const int idle = server.OpenDescriptors();
    auto submission = std::async(std::launch::async,
                                 [port] { return HttpGet(port, SubmitTarget("stopping", 6)).status; });
    const auto accepting = std::chrono::steady_clock::now();
    while (server.OpenDescriptors() <= idle && SecondsSince(accepting) < 10) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    const auto stopping = std::chrono::steady_clock::now();
    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(10000), 0) << server.Text();
    // Generous for a loaded machine: the server gives up on the database 1 s
    // after the signal; before, it waited for as long as the database slept.
    EXPECT_LT(SecondsSince(stopping), 5.0);
    EXPECT_NE(submission.get(), 200);
  }
  const std::multiset<std::string> stored = StoredNames(db);
  EXPECT_EQ(stored.count("before"), 3u);
  EXPECT_EQ(stored.count("after"), 1u);
  for (const char* name : {"frozen0", "frozen1", "frozen2", "frozen3", "stopping"}) {
    EXPECT_EQ(stored.count(name), 0u) << name << " was answered 503 but stored";
  }
}

// The board's answers never wait on a frozen database, even the one that
// finds what the cache holds stale: it is answered from that, and the store
// is read again after. With a 60 s database deadline, a request that read
// the store first would be seen waiting here.
TEST(PostgresScoredProcess, TheBoardAnswersFromWhatItHoldsWhileTheDatabaseIsFrozen) {
  std::string whyNot;
  PostgresCluster* cluster = ClusterOrSkip(&whyNot);
  if (!cluster) GTEST_SKIP() << whyNot;
  const std::string db = cluster->NewDatabase();
  std::vector<std::string> args = PostgresServeArgs(db);
  args.insert(args.end(), {"--db-timeout", "60"});
  ScoredProcess server(args);
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  ASSERT_EQ(HttpGet(port, SubmitTarget("held", 30)).status, 200);
  MarkVerified(db);
  bool boardHasIt = false;
  for (const auto start = std::chrono::steady_clock::now(); !boardHasIt && SecondsSince(start) < 10;) {
    boardHasIt = HttpGet(port, "/api/top").body.find("\"score\":30") != std::string::npos;
  }
  ASSERT_TRUE(boardHasIt);
  {
    FrozenCluster frozen(*cluster);
    ASSERT_TRUE(frozen.frozen);
    // For 3 s, past the cache's second, so that some of these find it stale.
    int answered = 0;
    for (const auto start = std::chrono::steady_clock::now(); SecondsSince(start) < 3;) {
      for (const char* target : {"/api/top", "/"}) {
        RawConnection client(port);
        ASSERT_TRUE(client.Send(GetRequest(target)));
        const std::vector<HttpAnswer> answers = SplitAnswers(client.ReadAnswers(1, 20000));
        ASSERT_EQ(answers.size(), 1u) << target << " waited on the frozen database";
        EXPECT_EQ(answers[0].status, 200) << target;
        EXPECT_NE(answers[0].body.find("held"), std::string::npos) << target << answers[0].body;
        ++answered;
      }
    }
    EXPECT_GT(answered, 2);
  }
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0) << server.Text();
}

}  // namespace
