// The real brinebash-scored program on a small disk that fills up under load
// and is freed again: no acknowledged game is ever lost, and the server takes
// submissions again by itself once there is room.

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "server/scored_process.h"
#include "server/server_test_support.h"

namespace {

using Clock = std::chrono::steady_clock;

// A tmpfs of a few MiB mounted on a fresh folder, unmounted and removed at the
// end. Mounting needs root (or CAP_SYS_ADMIN); `error` says why it failed.
class SmallDisk {
 public:
  explicit SmallDisk(const char* size) {
    std::string pattern = (std::filesystem::temp_directory_path() / "scored-disk-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
      error = std::strerror(errno);
      return;
    }
    path = pattern;
    const std::string options = std::string("size=") + size + ",mode=0755";
    if (mount("tmpfs", path.c_str(), "tmpfs", 0, options.c_str()) != 0) {
      error = std::strerror(errno);
      return;
    }
    mounted = true;
  }
  ~SmallDisk() {
    if (mounted) umount2(path.c_str(), MNT_DETACH);
    if (!path.empty()) rmdir(path.c_str());
  }
  SmallDisk(const SmallDisk&) = delete;
  SmallDisk& operator=(const SmallDisk&) = delete;

  // Writes a file until the disk has no room left; false if it never filled.
  bool Fill() {
    FILE* filler = std::fopen(File().c_str(), "wb");
    if (!filler) return false;
    std::setvbuf(filler, nullptr, _IONBF, 0);
    const std::string chunk(16 * 1024, 'x');
    bool full = false;
    for (int i = 0; i < 100000 && !full; ++i) {
      full = std::fwrite(chunk.data(), 1, chunk.size(), filler) < chunk.size();
    }
    // Then byte by byte, so no room is left at all.
    while (full && std::fwrite("x", 1, 1, filler) == 1) {
    }
    std::fclose(filler);
    return full;
  }
  void Free() { std::remove(File().c_str()); }

  std::string path, error;
  bool mounted = false;

 private:
  std::string File() const { return path + "/filler"; }
};

std::vector<std::string> StoredNames(const std::string& path) {
  std::vector<std::string> names;
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "SELECT name FROM scores", -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      names.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    }
  } else {
    names.push_back(std::string("unreadable: ") + sqlite3_errmsg(db));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  std::sort(names.begin(), names.end());
  return names;
}

// Submissions from four clients until stopped; every name answered 200 is kept.
class Load {
 public:
  explicit Load(int port) {
    for (int t = 0; t < 4; ++t) {
      clients.emplace_back([this, port, t] {
        for (int i = 1; !stop; ++i) {
          const std::string name = "p" + std::to_string(t) + "-" + std::to_string(i);
          const int status = HttpGet(port, SubmitTarget(name, i % 1000)).status;
          if (status == 200) {
            std::lock_guard<std::mutex> lock(mutex);
            acknowledged.push_back(name);
          } else if (status == 503) {
            ++refused;
          } else {
            ++other;
          }
        }
      });
    }
  }
  ~Load() { Stop(); }
  void Stop() {
    stop = true;
    for (std::thread& client : clients) client.join();
    clients.clear();
  }
  size_t Acknowledged() {
    std::lock_guard<std::mutex> lock(mutex);
    return acknowledged.size();
  }
  // Waits until the count reaches `target`, for at most a minute.
  template <typename Count>
  static bool Reaches(Count count, size_t target) {
    const auto end = Clock::now() + std::chrono::seconds(60);
    while (static_cast<size_t>(count()) < target) {
      if (Clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
  }

  std::mutex mutex;
  std::vector<std::string> acknowledged;
  std::atomic<int> refused{0}, other{0};

 private:
  std::atomic<bool> stop{false};
  std::vector<std::thread> clients;
};

TEST(FullDisk, EveryAcknowledgedGameSurvivesAFullDiskAndTheServerRecoversByItself) {
  {
    SmallDisk probe("6m");
    if (!probe.mounted) GTEST_SKIP() << "cannot mount a small tmpfs here (needs root): " << probe.error;
  }
  enum class End { ServeOnWhenFreed, StopWhileFull, KillWhileFull };
  struct Case {
    const char* what;
    End end;
  };
  const Case cases[] = {
      {"the disk freed while serving", End::ServeOnWhenFreed},
      {"SIGTERM while the disk is full", End::StopWhileFull},
      {"kill -9 while the disk is full", End::KillWhileFull},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SmallDisk disk("6m");
    ASSERT_TRUE(disk.mounted) << disk.error;
    const std::string path = disk.path + "/scores.db";
    std::vector<std::string> acknowledged;
    {
      ScoredProcess server(ServeArgs(disk.path));
      const int port = server.WaitUntilListening();
      ASSERT_GT(port, 0) << server.Text();
      Load load(port);
      // Enough games that the server has moved its log into the file at least
      // once; it does so again while the disk is full.
      ASSERT_TRUE(Load::Reaches([&] { return load.Acknowledged(); }, 1500));
      ASSERT_TRUE(disk.Fill());
      EXPECT_TRUE(Load::Reaches([&] { return load.refused.load(); }, 200)) << server.Text();
      if (c.end == End::ServeOnWhenFreed) {
        disk.Free();
        const size_t before = load.Acknowledged();
        EXPECT_TRUE(Load::Reaches([&] { return load.Acknowledged(); }, before + 1500))
            << "no recovery once the disk had room again\n" << server.Text();
      }
      load.Stop();
      EXPECT_EQ(load.other, 0);
      if (c.end == End::KillWhileFull) server.Signal(SIGKILL);
      if (c.end != End::KillWhileFull) {
        server.Signal(SIGTERM);
        EXPECT_EQ(server.Wait(), 0) << server.Text();
        EXPECT_NE(server.Text().find("every answered submission is stored"), std::string::npos)
            << server.Text();
      } else {
        server.Wait();
      }
      EXPECT_EQ(server.Text().find("overwritten"), std::string::npos) << server.Text();
      acknowledged = load.acknowledged;
    }
    disk.Free();
    std::sort(acknowledged.begin(), acknowledged.end());

    // The next start has every acknowledged game, and takes new ones.
    ScoredProcess next(ServeArgs(disk.path));
    const int port = next.WaitUntilListening();
    ASSERT_GT(port, 0) << next.Text();
    EXPECT_EQ(HttpGet(port, SubmitTarget("after", 1)).status, 200);
    next.Signal(SIGTERM);
    EXPECT_EQ(next.Wait(), 0) << next.Text();
    const std::vector<std::string> stored = StoredNames(path);
    std::vector<std::string> missing;
    std::set_difference(acknowledged.begin(), acknowledged.end(), stored.begin(), stored.end(),
                        std::back_inserter(missing));
    EXPECT_TRUE(missing.empty()) << missing.size() << " of " << acknowledged.size()
                                 << " acknowledged games are missing, the first " << missing.front();
    EXPECT_EQ(IntegrityCheck(path), "ok");
    EXPECT_TRUE(std::binary_search(stored.begin(), stored.end(), "after"));
  }
}

}  // namespace
