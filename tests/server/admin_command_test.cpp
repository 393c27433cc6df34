// brinebash-scored admin against the real server process: a backup of a live
// SQLite database taken under load holds every acknowledged score, and games
// and names hidden while the server runs leave the board, the API, the ranks
// and the replays, stay in the database, and are shown again when unhidden.

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/postgres_cluster.h"
#include "server/postgres_score_store.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"
#include "server/sqlite_score_store.h"

namespace {

// Runs `brinebash-scored admin --db DB ARGS...` to its end.
struct AdminRun {
  // The tests expect 0 when the command is carried out, even when nothing needed changing. They
  // expect 2 for input or a request the command refuses, and 3 when the named game or name is not
  // stored.
  int status;
  std::string output;  // standard output and error together
};
// Puts admin and --db DB ahead of the given arguments, waits for the process with a limit of
// 60000, and returns its exit status with its text.
AdminRun Admin(const std::string& db, std::vector<std::string> args) {
  args.insert(args.begin(), {"admin", "--db", db});
  ScoredProcess admin(args);
  const int status = admin.Wait(60000);
  return {status, admin.Text()};
}

// The rows of one column of an SQL query on a database no server holds.
std::vector<std::string> Column(const std::string& db, const std::string& sql) {
  // Opens read-only, so a missing path is never created. A NULL value comes back as an empty
  // string, and a number such as COUNT(*) comes back as its text, like "2".
  sqlite3* conn = nullptr;
  std::vector<std::string> values;
  EXPECT_EQ(sqlite3_open_v2(db.c_str(), &conn, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  EXPECT_EQ(sqlite3_prepare_v2(conn, sql.c_str(), -1, &statement, nullptr), SQLITE_OK) << sqlite3_errmsg(conn);
  while (sqlite3_step(statement) == SQLITE_ROW) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    values.push_back(text ? text : "");
  }
  sqlite3_finalize(statement);
  sqlite3_close(conn);
  return values;
}

// Waits until the condition holds; the server promises a second, the test
// gives a loaded machine far longer.
bool Eventually(const std::function<bool()>& condition, int seconds = 20) {
  // Polls every 50 ms. The deadline is checked only after a failed try, so a condition that holds
  // on its first check passes at once.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// Four threads submit scores until stopped and keep each name the server answered with 200. The
// backup runs in the middle of that load, and the restored copy must hold every name acknowledged
// before the backup began, exactly once.
TEST(AdminCommand, BackupUnderLoadRestoresEveryAcknowledgedScore) {
  TempDir dir;
  const std::string db = dir.File("scores.db");
  ScoredProcess server(ServeArgs(dir.path));
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();

  std::mutex mutex;
  std::vector<std::string> acknowledged;
  std::atomic<bool> stop{false};
  std::vector<std::thread> senders;
  for (int t = 0; t < 4; ++t) {
    senders.emplace_back([&, t] {
      for (int i = 0; !stop; ++i) {
        const std::string name = "s" + std::to_string(t) + "-" + std::to_string(i);
        // Each name joins the thread number and its count, so it is unique and can be looked up
        // once in the copy.
        if (HttpGet(port, SubmitTarget(name, 1 + i % 500)).status == 200) {
          std::lock_guard<std::mutex> lock(mutex);
          acknowledged.push_back(name);
        }
      }
    });
  }
  auto count = [&] {
    std::lock_guard<std::mutex> lock(mutex);
    return acknowledged.size();
  };
  // Waiting for 200 acknowledgements first means the backup copies a database that already holds
  // scores while more keep arriving.
  ASSERT_TRUE(Eventually([&] { return count() >= 200; }, 120));
  // Every score acknowledged before the command starts must be in the copy;
  // those that come while it runs may or may not be.
  std::vector<std::string> before;
  {
    std::lock_guard<std::mutex> lock(mutex);
    before = acknowledged;
  }
  const std::string backup = dir.File("backup.db");
  const AdminRun run = Admin(db, {"backup", backup});
  const size_t during = count();
  // Fifty more acknowledgements after the command returns show that the senders kept running while
  // it copied.
  ASSERT_TRUE(Eventually([&] { return count() >= during + 50; }, 120)) << "the load stopped";
  stop = true;
  for (std::thread& sender : senders) sender.join();
  EXPECT_EQ(run.status, 0) << run.output;
  EXPECT_EQ(run.output.rfind("brinebash-scored: backed up ", 0), 0u) << run.output;
  EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
  EXPECT_FALSE(std::filesystem::exists(backup + "-wal")) << "the copy is one file";
  // A second backup to the same file is refused: a backup never overwrites.
  const AdminRun again = Admin(db, {"backup", backup});
  // Status 2 here is a refusal, not a failure to copy: the first backup file stays as it was.
  EXPECT_EQ(again.status, 2) << again.output;

  // Restored: the server stops, the copy takes the database's place, and a
  // server started on it serves every score acknowledged before the backup.
  server.Signal(SIGTERM);
  ASSERT_EQ(server.Wait(), 0) << server.Text();
  // The empty suffix removes the database itself, and its WAL and shared-memory files go too, so
  // only the copy is left under that name.
  for (const char* leftover : {"", "-wal", "-shm"}) std::filesystem::remove(db + leftover);
  std::filesystem::copy_file(backup, db);
  // Starting and stopping a server on the copy shows it opens as a database before its rows are
  // read directly.
  ScoredProcess restored(ServeArgs(dir.path));
  ASSERT_GT(restored.WaitUntilListening(), 0) << restored.Text();
  restored.Signal(SIGTERM);
  ASSERT_EQ(restored.Wait(), 0) << restored.Text();
  const std::vector<std::string> names = Column(db, "SELECT name FROM scores");
  const std::multiset<std::string> stored(names.begin(), names.end());
  // Expecting a count of exactly 1 also rules out a name being stored twice.
  for (const std::string& name : before) EXPECT_EQ(stored.count(name), 1u) << "acknowledged, not in the backup: " << name;
  EXPECT_GE(stored.size(), before.size());
}

// The board's JSON has the name.
bool OnBoard(int port, const std::string& name) {
  return HttpGet(port, "/api/top").body.find("\"" + name + "\"") != std::string::npos;
}

// Four games are stored, two of them under Bob and "bob ", which one name hide covers. Each
// command runs while the server is up, and its effect must then show on the running server.
TEST(AdminCommand, HiddenGamesAndNamesLeaveTheBoardRanksAndReplaysAndComeBack) {
  TempDir dir;
  const std::string db = dir.File("scores.db");
  {
    SqliteScoreStore store(db);
    for (const auto& [name, score] : std::vector<std::pair<std::string, int>>{
             {"Ada", 900}, {"Bob", 800}, {"bob ", 750}, {"Cy", 700}}) {
      ASSERT_TRUE(SubmitVerifiedScore(store, name, score));
    }
  }
  const std::string adaId = Column(db, "SELECT id FROM scores WHERE name = 'Ada'").at(0);
  const int64_t startedAt = std::time(nullptr);
  ScoredProcess server(ServeArgs(dir.path));
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  ASSERT_TRUE(OnBoard(port, "Ada"));
  ASSERT_EQ(HttpGet(port, "/api/v1/replays/" + adaId).status, 200);
  // The rank answer is the share of visible games below 720: only Cy of four, so 25.
  ASSERT_EQ(HttpGet(port, RankTarget(720)).body, "25\n");  // 1 of 4 below

  struct Step {
    std::vector<std::string> args;
    int status;
    std::string line;  // the one line it prints
    std::function<bool()> seen;  // holds soon after, on the running server
  };
  // Status-0 steps include ones that change nothing, such as hiding an already hidden game or
  // unhiding Cy. Each of them is still counted below and expected in admin_actions.
  const std::vector<Step> steps = {
      {{"hide-game", adaId}, 0, "brinebash-scored: hid game " + adaId + " (Ada, 900)",
       [&] {
         // With Ada hidden, Cy is 1 of 3 games below 720, answered as 33.
         return !OnBoard(port, "Ada") && HttpGet(port, "/api/v1/replays/" + adaId).status == 404 &&
                HttpGet(port, RankTarget(720)).body == "33\n";
       }},
      {{"hide-game", adaId}, 0, "brinebash-scored: game " + adaId + " (Ada, 900) was hidden already",
       [&] { return !OnBoard(port, "Ada"); }},
      {{"hide-name", "  BOB"}, 0, "brinebash-scored: hid name bob (2 games)",
       [&] {
         // "  BOB" matches both Bob and "bob " by trimmed lower case. With only Cy left, 720 is
         // above every visible game, and a new score under Bob is refused with 403.
         return !OnBoard(port, "Bob") && !OnBoard(port, "bob ") && OnBoard(port, "Cy") &&
                HttpGet(port, RankTarget(720)).body == "100\n" &&
                HttpGet(port, SubmitTarget("Bob", 5)).status == 403;
       }},
      // Bad input: a clear status, one line, nothing changed.
      {{"hide-game", "999999"}, 3, "brinebash-scored: no game 999999 is stored; nothing changed",
       [&] { return OnBoard(port, "Cy"); }},
      {{"hide-game", "12ab"}, 2, "brinebash-scored: not a game id: give the number of a stored game",
       [&] { return OnBoard(port, "Cy"); }},
      {{"hide-name", "Nobody"}, 3,
       "brinebash-scored: no game is stored under the name nobody and it is not hidden; nothing changed",
       [&] { return HttpGet(port, SubmitTarget("Nobody", 5)).status == 200; }},
      {{"unhide-name", "Cy"}, 0, "brinebash-scored: name cy (1 game) was not hidden",
       [&] { return OnBoard(port, "Cy"); }},
      {{"hide-name", std::string("A\tB")}, 2, "brinebash-scored: not a name: *", [] { return true; }},
      {{"reveal", "1"}, 2, "brinebash-scored: unknown admin command reveal", [] { return true; }},
      {{"unhide-game", adaId}, 0, "brinebash-scored: showed again game " + adaId + " (Ada, 900)",
       [&] { return OnBoard(port, "Ada") && HttpGet(port, "/api/v1/replays/" + adaId).status == 200; }},
  };
  int changes = 0;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.args[0] + " " + step.args[1]);
    const AdminRun run = Admin(db, step.args);
    EXPECT_EQ(run.status, step.status) << run.output;
    EXPECT_EQ(std::count(run.output.begin(), run.output.end(), '\n'), 1) << run.output;
    // A line ending in '*' is a prefix; for the tab name, only the start of the message is
    // checked.
    if (step.line.back() == '*') {
      EXPECT_EQ(run.output.rfind(step.line.substr(0, step.line.size() - 1), 0), 0u) << run.output;
    } else {
      EXPECT_EQ(run.output, step.line + "\n");
    }
    EXPECT_TRUE(Eventually(step.seen)) << "not seen on the server";
    // Counts every status-0 command, to compare with the admin_actions rows once the server stops.
    if (step.status == 0) ++changes;
  }

  const AdminRun list = Admin(db, {"list-hidden"});
  EXPECT_EQ(list.status, 0) << list.output;
  // The output must begin with the hidden name and hold no line for Ada, which is shown again,
  // followed by the count line.
  EXPECT_EQ(list.output.rfind("name bob hidden 20", 0), 0u) << list.output;
  EXPECT_EQ(list.output.find("game " + adaId + " hidden"), std::string::npos) << "shown again: " << list.output;
  EXPECT_NE(list.output.find("brinebash-scored: 0 games and 1 name hidden\n"), std::string::npos) << list.output;

  server.Signal(SIGTERM);
  ASSERT_EQ(server.Wait(), 0) << server.Text();
  // Kept, not deleted; and every command that was carried out is kept with its time.
  EXPECT_EQ(Column(db, "SELECT COUNT(*) FROM scores WHERE lower(trim(name)) = 'bob'").at(0), "2");
  const std::vector<std::string> times = Column(db, "SELECT at FROM admin_actions ORDER BY id");
  EXPECT_EQ(times.size(), static_cast<size_t>(changes + 1));  // and list-hidden
  for (const std::string& at : times) {
    // Action times are whole seconds since the epoch, between the test's start and now.
    EXPECT_GE(std::stoll(at), startedAt);
    EXPECT_LE(std::stoll(at), std::time(nullptr));
  }
  EXPECT_EQ(Column(db, "SELECT action FROM admin_actions ORDER BY id").at(0),
            "hide-game " + adaId + ": hid game " + adaId + " (Ada, 900)");

  // With no server running, the command opens the database itself.
  const AdminRun offline = Admin(db, {"unhide-name", "bob"});
  EXPECT_EQ(offline.status, 0) << offline.output;
  EXPECT_EQ(offline.output, "brinebash-scored: showed again name bob (2 games)\n");
  // A missing database file is refused with status 2, and the command leaves no file behind.
  EXPECT_EQ(Admin(dir.File("none.db"), {"list-hidden"}).status, 2) << "no database is made";
  EXPECT_FALSE(std::filesystem::exists(dir.File("none.db")));
}

// Two servers share one Postgres database, and commands run through admin against it must reach
// both within Eventually's wait. The test is skipped when no shared cluster is available.
TEST(AdminCommand, OnPostgresEveryServerSharingTheDatabaseHidesWithinASecond) {
  std::string whyNot;
  PostgresCluster* cluster = PostgresCluster::Shared(&whyNot);
  if (!cluster) GTEST_SKIP() << whyNot;
  const std::string db = cluster->NewDatabase();
  std::string adaId;
  {
    PostgresScoreStore store(db);
    ASSERT_TRUE(SubmitVerifiedScore(store, "Ada", 900));
    ASSERT_TRUE(SubmitVerifiedScore(store, "Cy", 700));
    adaId = std::to_string(store.Top("brinebash", 0, 1).at(0).id);
  }
  TempDir dir;
  std::vector<std::unique_ptr<ScoredProcess>> servers;
  std::vector<int> ports;
  for (int i = 0; i < 2; ++i) {
    // Both servers use the same key file in the temporary folder and have no rate limit.
    servers.push_back(std::make_unique<ScoredProcess>(std::vector<std::string>{
        "--port", "0", "--db", db, "--rate-limit", "off", "--key-file", dir.File("ticket.key")}));
    ports.push_back(servers.back()->WaitUntilListening());
    ASSERT_GT(ports.back(), 0) << servers.back()->Text();
    ASSERT_TRUE(OnBoard(ports.back(), "Ada"));
    // Ada is above 800 and Cy below, so 1 of 2 gives 50.
    ASSERT_EQ(HttpGet(ports.back(), RankTarget(800)).body, "50\n");
  }

  const AdminRun hide = Admin(db, {"hide-game", adaId});
  EXPECT_EQ(hide.status, 0) << hide.output;
  EXPECT_EQ(hide.output, "brinebash-scored: hid game " + adaId + " (Ada, 900)\n");
  const AdminRun name = Admin(db, {"hide-name", "cy"});
  EXPECT_EQ(name.status, 0) << name.output;
  for (int port : ports) {
    EXPECT_TRUE(Eventually([&] {
      return !OnBoard(port, "Ada") && !OnBoard(port, "Cy") &&
             HttpGet(port, "/api/v1/replays/" + adaId).status == 404 &&
             HttpGet(port, RankTarget(800)).body == "0\n";
    })) << "server on " << port << " still shows them";
    // The hidden name cy refuses a submission under CY, so the match ignores case.
    EXPECT_TRUE(Eventually([&] { return HttpGet(port, SubmitTarget("CY", 5)).status == 403; }));
  }
  const AdminRun unknown = Admin(db, {"unhide-game", "987654"});
  EXPECT_EQ(unknown.status, 3) << unknown.output;
  const AdminRun backup = Admin(db, {"backup", dir.File("pg.db")});
  // On Postgres the backup command is refused with status 2, and its message names pg_dump.
  EXPECT_EQ(backup.status, 2) << backup.output;
  EXPECT_NE(backup.output.find("pg_dump"), std::string::npos) << backup.output;
  const AdminRun list = Admin(db, {"list-hidden"});
  EXPECT_NE(list.output.find("brinebash-scored: 1 game and 1 name hidden\n"), std::string::npos) << list.output;

  const AdminRun show = Admin(db, {"unhide-game", adaId});
  EXPECT_EQ(show.status, 0) << show.output;
  for (int port : ports) {
    // Ada is shown again but Cy stays hidden, so nothing visible is below 800, giving 0. A score
    // of 1000 is above Ada, the only visible game, giving 100.
    EXPECT_TRUE(Eventually([&] { return OnBoard(port, "Ada") && HttpGet(port, RankTarget(800)).body == "0\n"; }));
    EXPECT_TRUE(Eventually([&] { return HttpGet(port, RankTarget(1000)).body == "100\n"; }));
  }
}

}  // namespace
