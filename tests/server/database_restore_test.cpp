// The real brinebash-scored program while an operator puts a backup in place
// of its database file, by moving it there or by copying it over the file.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/scored_process.h"
#include "server/server_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// Names in an SQLite file, read as the next server would read it: a log left
// beside it is applied by this very read.
std::multiset<std::string> StoredNames(const std::string& path) {
  std::multiset<std::string> names;
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT name FROM scores", -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      names.insert(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
  } else {
    names.insert(std::string("unreadable: ") + sqlite3_errmsg(db));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return names;
}

std::string Contents(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// A backup as an operator keeps one: the file a cleanly stopped server left.
std::multiset<std::string> MakeBackup(const TempDir& folder) {
  ScoredProcess server(ServeArgs(folder.path));
  const int port = server.WaitUntilListening();
  EXPECT_GT(port, 0) << server.Text();
  std::multiset<std::string> names;
  for (int i = 1; i <= 5; ++i) {
    names.insert("kept" + std::to_string(i));
    EXPECT_EQ(HttpGet(port, SubmitTarget("kept" + std::to_string(i), i)).status, 200);
  }
  server.Signal(SIGTERM);
  EXPECT_EQ(server.Wait(), 0) << server.Text();
  return names;
}

TEST(DatabaseRestore, ABackupPutInPlaceUnderLoadIsNeverWrittenIntoNorDamaged) {
  TempDir backupFolder;
  const std::multiset<std::string> backupNames = MakeBackup(backupFolder);
  const std::string backup = Contents(backupFolder.File("scores.db"));
  ASSERT_FALSE(backup.empty());

  struct Case {
    const char* what;
    bool inPlace;  // copied over the file, rather than moved to its path
    const char* noticed;
  };
  const Case cases[] = {
      {"a backup moved to the path", false, "was deleted or replaced while the server ran"},
      {"a backup copied over the file", true, "was overwritten while the server ran"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    const std::string path = dir.File("scores.db");
    ScoredProcess server(ServeArgs(dir.path));
    const int port = server.WaitUntilListening();
    ASSERT_GT(port, 0) << server.Text();

    // Submissions from four clients the whole time; the log grows to
    // thousands of pages between checkpoints.
    std::atomic<bool> stop{false}, swapped{false};
    std::atomic<int> answered{0}, storedAfterSwap{0};
    std::vector<std::thread> clients;
    for (int t = 0; t < 4; ++t) {
      clients.emplace_back([&, t] {
        for (int i = 1; !stop; ++i) {
          const bool after = swapped;
          const std::string name = "old" + std::to_string(t) + "-" + std::to_string(i);
          const int status = HttpGet(port, SubmitTarget(name, i)).status;
          if (status == 200) ++answered;
          if (status == 200 && after) ++storedAfterSwap;
        }
      });
    }
    const auto loaded = Clock::now() + std::chrono::seconds(60);
    while (answered < 1500 && Clock::now() < loaded) {
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_GE(answered, 1500) << c.what;

    if (c.inPlace) {
      std::ofstream(path, std::ios::binary | std::ios::trunc) << backup;
    } else {
      std::ofstream(dir.File("restored.db"), std::ios::binary) << backup;
      ASSERT_EQ(std::rename(dir.File("restored.db").c_str(), path.c_str()), 0);
    }
    swapped = true;
    EXPECT_TRUE(server.WaitForOutput(c.noticed, 10000)) << c.what << server.Text();
    stop = true;
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(storedAfterSwap, 0) << c.what;
    EXPECT_EQ(HttpGet(port, SubmitTarget("late", 1)).status, 503) << c.what;
    EXPECT_EQ(HttpGet(port, RankTarget(1)).status, 200) << c.what;

    server.Signal(SIGTERM);
    EXPECT_EQ(server.Wait(), 1) << c.what << server.Text();
    EXPECT_NE(server.Text().find("deleted, replaced or overwritten while serving"),
              std::string::npos)
        << server.Text();
    EXPECT_EQ(StoredNames(path), backupNames) << c.what;

    // The next start takes the restored file as it is, and keeps it so.
    ScoredProcess next(ServeArgs(dir.path));
    ASSERT_GT(next.WaitUntilListening(), 0) << c.what << next.Text();
    EXPECT_NE(next.Text().find("with 5 scores"), std::string::npos) << next.Text();
    next.Signal(SIGTERM);
    EXPECT_EQ(next.Wait(), 0) << c.what << next.Text();
    EXPECT_EQ(StoredNames(path), backupNames) << c.what;
    EXPECT_EQ(IntegrityCheck(path), "ok") << c.what;
  }
}

}  // namespace
