// The player's files in every state a careful tester found them in, through
// the real loaders and the real saves: what is on disk afterwards, and what
// the player was told.

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <csignal>
#include <filesystem>
#include <functional>

#include "persistence/high_score.h"
#include "persistence/loopback_server.h"
#include "persistence/persistence_fixture.h"
#include "persistence/profile.h"
#include "persistence/score_client.h"
#include "shell/report.h"

namespace {

using namespace std::chrono_literals;
using ::testing::internal::CaptureStderr;
using ::testing::internal::GetCapturedStderr;

std::string ProfileBytes(const std::vector<int32_t>& counters, const std::string& name) {
  std::string bytes = Le32(int32_t(counters.size()));
  for (int32_t c : counters) bytes += Le32(c);
  return bytes + Le32(int32_t(name.size() + 1)) + name + '\0';
}

// The kind of thing at a path, without following a last symbolic link and
// without opening it (a pipe would wait).
std::string KindAt(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return "nothing";
  if (S_ISLNK(info.st_mode)) {
    char target[PATH_MAX] = {};
    return "link to " + std::string(target, size_t(readlink(path.c_str(), target, sizeof target)));
  }
  if (S_ISDIR(info.st_mode)) return "folder";
  if (S_ISFIFO(info.st_mode)) return "pipe";
  return "file";
}

class DataFilesTest : public PersistenceTest {
 protected:
  void SetUp() override {
    PersistenceTest::SetUp();
    std::filesystem::create_directories(dataHome + "/Brinebash");
  }
  void TearDown() override {
    server.reset();
    EXPECT_TRUE(WaitUntil([] { return SubmissionsUnderWay() == 0; }, 10s));
    PersistenceTest::TearDown();
  }
  // Scores go to a server that takes them, so no test waits on a time-out.
  void ServeSubmissions() {
    server = std::make_unique<LoopbackServer>([](const std::string&) { return LoopbackReply{"ok"}; });
    SetEnv("BRINEBASH_SCORE_SERVER", server->Address().c_str());
  }
  bool Record(int32_t score) { return best.Record(score, profile.Name()); }

  std::unique_ptr<LoopbackServer> server;
  PlayerProfile profile;
  BestScore best;
};

// Each way a file can be there without being readable, for root as well.
struct Unreadable {
  const char* what;
  std::function<void(const std::string& path)> make;
  const char* reason;
};

std::vector<Unreadable> UnreadableCases() {
  return {
      {"a folder", [](const std::string& p) { std::filesystem::create_directories(p + "/inside"); },
       "it is a folder, not a file"},
      {"a named pipe", [](const std::string& p) { mkfifo(p.c_str(), 0600); }, "it is a named pipe, not a file"},
      {"a device", [](const std::string& p) { symlink("/dev/zero", p.c_str()); }, "it is a device, not a file"},
      {"a file that cannot be opened", [](const std::string& p) { symlink(p.c_str(), p.c_str()); },
       "Too many levels of symbolic links"},
  };
}

TEST_F(DataFilesTest, WhatCannotBeReadIsNeverReplacedAndThePlayerIsToldOnce) {
  ServeSubmissions();
  for (const Unreadable& c : UnreadableCases()) {
    SCOPED_TRACE(c.what);
    for (const char* name : {"profile", "hscore"}) std::filesystem::remove_all(DataFile(name));
    c.make(DataFile("profile"));
    c.make(DataFile("hscore"));
    std::string profileKind = KindAt(DataFile("profile"));
    std::string scoreKind = KindAt(DataFile("hscore"));
    profile = PlayerProfile();
    best = BestScore();
    ResetReports();

    CaptureStderr();
    profile.Load();
    best.Load();
    profile.SetName("Kim");
    profile.kills[0] = 3;
    profile.Save();
    EXPECT_TRUE(Record(5));  // the new best counts for this run
    profile.Save();
    std::string said = GetCapturedStderr();

    EXPECT_FALSE(profile.askForName);  // not a first start
    EXPECT_EQ(best.value, 5);
    EXPECT_EQ(KindAt(DataFile("profile")), profileKind);
    EXPECT_EQ(KindAt(DataFile("hscore")), scoreKind);
    EXPECT_EQ(FilesIn(dataHome + "/Brinebash"), (std::vector<std::string>{"hscore", "profile"}));
    std::string reason = std::string(": ") + c.reason + ";";
    EXPECT_EQ(said, "brinebash: cannot read " + DataFile("profile") + reason +
                        " it is left as it is and nothing is saved to it until the next start\n"
                        "brinebash: cannot read " + DataFile("hscore") + reason +
                        " it is left as it is and nothing is saved to it until the next start\n");
  }
}

// Mode 000 stops everyone but root, so as root the loading and saving run in
// a child process that has given up root first.
TEST_F(DataFilesTest, AFileThePlayerMayNotReadIsLeftAlone) {
  const std::string stored = ProfileBytes({5, 6}, "Ann");
  WriteBytes(DataFile("profile"), stored);
  ASSERT_EQ(chmod(DataFile("profile").c_str(), 0), 0);
  const std::string expected = "cannot read " + DataFile("profile") + ": Permission denied";
  // A forked child shares this test's folder; a re-run one would make its own.
  GTEST_FLAG_SET(death_test_style, "fast");
  EXPECT_EXIT(
      {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) std::_Exit(2);
        profile.Load();
        profile.SetName("Kim");
        profile.Save();
        std::_Exit(profile.askForName ? 3 : 0);
      },
      ::testing::ExitedWithCode(0), expected);
  chmod(DataFile("profile").c_str(), 0600);
  EXPECT_EQ(ReadBytes(DataFile("profile")), stored);
  EXPECT_EQ(FilesIn(dataHome + "/Brinebash"), std::vector<std::string>{"profile"});
}

TEST_F(DataFilesTest, DamagedFilesAndOtherLayoutsAreKeptAsBadBeforeTheyAreReplaced) {
  struct Case {
    const char* what;
    std::string bytes;
    int32_t pirates, captains;
    const char* name;
    const char* problem;  // said on stderr; none for a file read whole
  };
  const std::vector<int32_t> thousand = [] {
    std::vector<int32_t> counts(1000, 77);
    counts[0] = 5;
    counts[1] = 6;
    return counts;
  }();
  const Case cases[] = {
      {"our own layout", ProfileBytes({5, 6}, "Ann"), 5, 6, "Ann", nullptr},
      {"three counters", ProfileBytes({5, 6, 7}, "Ann"), 5, 6, "Ann", "its number of counters is 3, not 2"},
      {"a thousand counters", ProfileBytes(thousand, "Ann"), 5, 6, "Ann",
       "its number of counters is 1000, not 2"},
      {"one counter", ProfileBytes({5}, "Ann"), 5, 0, "Ann", "its number of counters is 1, not 2"},
      {"negative counters", ProfileBytes({-1, 6}, "Ann"), 0, 6, "Ann", "a counter is negative"},
      {"the smallest counter", ProfileBytes({5, INT32_MIN}, "Ann"), 5, 0, "Ann", "a counter is negative"},
      {"name cut short", ProfileBytes({5, 6}, "Ann").substr(0, 18), 5, 6, "[Anonymous]",
       "it is cut short in the name"},
      {"a count of 2^31 - 1", Le32(INT32_MAX) + Le32(5) + Le32(6), 0, 0, "[Anonymous]",
       "its number of counters (2147483647) runs past its end"},
      {"a long name with control bytes", ProfileBytes({5, 6}, "\x01" + std::string(63, 'z')), 5, 6,
       "zzzzzzzzzzzzzzzz", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(DataFile("profile.bad"));
    WriteBytes(DataFile("profile"), c.bytes);
    profile = PlayerProfile();
    ResetReports();
    CaptureStderr();
    profile.Load();
    EXPECT_EQ(profile.kills[0], c.pirates);
    EXPECT_EQ(profile.kills[1], c.captains);
    EXPECT_EQ(profile.Name(), c.name);
    profile.Save();
    profile.Save();  // a second save does not take the copy again
    // The damage is said once, with the path and what was wrong.
    const std::string path = DataFile("profile");
    EXPECT_EQ(GetCapturedStderr(), c.problem == nullptr
                                       ? ""
                                       : "brinebash: " + path + " is damaged: " + c.problem +
                                             "; it is kept as " + path + ".bad when the game next saves\n");

    EXPECT_EQ(ReadBytes(DataFile("profile")), ProfileBytes({c.pirates, c.captains}, c.name));
    EXPECT_EQ(ReadBytes(DataFile("profile.bad")), c.problem != nullptr ? std::optional(c.bytes) : std::nullopt);
  }
}

TEST_F(DataFilesTest, ImpossibleBestScoresReadAsZeroAndAreKeptAsBad) {
  ServeSubmissions();
  const struct {
    std::string bytes;
    const char* problem;
  } cases[] = {
      {Le32(-1), "its best score is negative (-1)"},
      {Le32(INT32_MIN), "its best score is negative (-2147483648)"},
      {std::string("\x05\x00", 2), "it holds 2 of its 4 bytes"},
      {"", "it holds 0 of its 4 bytes"},
  };
  for (const auto& [bytes, problem] : cases) {
    SCOPED_TRACE(testing::PrintToString(bytes));
    best = BestScore();
    ResetReports();
    WriteBytes(DataFile("hscore"), bytes);
    CaptureStderr();
    best.Load();
    std::string said = GetCapturedStderr();
    EXPECT_EQ(said, "brinebash: " + DataFile("hscore") + " is damaged: " + problem + "; it is kept as " +
                        DataFile("hscore") + ".bad when the game next saves\n");
    EXPECT_EQ(best.value, 0);
    EXPECT_TRUE(Record(2));
    EXPECT_EQ(ReadBytes(DataFile("hscore")), Le32(2));
    EXPECT_EQ(ReadBytes(DataFile("hscore.bad")), bytes);
  }
}

// A file that appears where the profile should be, a file where the data
// folder should be, no data folder at all: each said once, however often
// the game saves.
TEST_F(DataFilesTest, FailedSavesAreSaidOncePerCause) {
  profile.SetName("Kim");
  std::filesystem::create_directories(DataFile("profile") + "/inside");
  CaptureStderr();
  profile.Save();
  profile.Save();
  // The rename over the folder failed; its temporary is gone with it.
  EXPECT_EQ(FilesIn(dataHome + "/Brinebash"), std::vector<std::string>{"profile"});
  WriteBytes(root + "/blocked", "x");
  SetEnv("XDG_DATA_HOME", (root + "/blocked").c_str());
  profile.Save();
  profile.Save();
  SetEnv("XDG_DATA_HOME", nullptr);
  SetEnv("HOME", "relative");  // only absolute folders count
  profile.Save();
  profile.Save();
  EXPECT_EQ(GetCapturedStderr(),
            "brinebash: cannot save " + DataFile("profile") + ": Is a directory\n" +
                "brinebash: cannot save " + root + "/blocked/Brinebash/profile: cannot make the folder " + root +
                "/blocked/Brinebash: Not a directory\n" +
                "brinebash: no data folder (neither XDG_DATA_HOME nor HOME names a folder): nothing is saved\n");
  EXPECT_EQ(FilesIn(DataFile("profile")), std::vector<std::string>{"inside"});
}

TEST_F(DataFilesTest, ADamagedFileStaysWhenItsCopyCannotBeKept) {
  std::vector<int32_t> counts(1000, 5);  // 4 KB: enough to fill the disk below
  std::string damaged = ProfileBytes(counts, "Ann");
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  struct Case {
    const char* what;
    std::function<void()> block;
    std::function<void()> unblock;
    const char* error;
  };
  const Case cases[] = {
      {"a folder in the way", [&] { std::filesystem::create_directories(DataFile("profile.bad") + "/x"); },
       [&] { std::filesystem::remove_all(DataFile("profile.bad")); }, "Is a directory"},
      // The file size limit fills the disk part-way through the copy, while
      // the line on stderr still fits.
      {"a full disk",
       [&] {
         std::signal(SIGXFSZ, SIG_IGN);
         struct rlimit small = old;
         small.rlim_cur = 1024;
         setrlimit(RLIMIT_FSIZE, &small);
       },
       [&] {
         setrlimit(RLIMIT_FSIZE, &old);
         std::signal(SIGXFSZ, SIG_DFL);
       },
       "File too large"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteBytes(DataFile("profile"), damaged);
    profile = PlayerProfile();
    ResetReports();
    profile.Load();
    c.block();
    CaptureStderr();
    profile.Save();
    profile.Save();
    std::string said = GetCapturedStderr();
    c.unblock();
    EXPECT_EQ(ReadBytes(DataFile("profile")), damaged);
    EXPECT_EQ(said, "brinebash: cannot save " + DataFile("profile") + ": cannot keep the damaged file as " +
                        DataFile("profile.bad") + ": " + c.error + "\n");
    EXPECT_EQ(FilesIn(dataHome + "/Brinebash"), std::vector<std::string>{"profile"});
  }
}

TEST_F(DataFilesTest, TemporariesOfAnInterruptedSaveAreRemovedAtStart) {
  const std::vector<std::string> stale = {"profile.Ab12Cd", "profile.000000", "hscore.zZ9yY8"};
  const std::vector<std::string> kept = {"hscore.bad", "notes.Ab12Cd", "profile.Ab12C", "profile.Ab12Cd7",
                                         "profile.Ab-2Cd", "profile.bad"};
  for (const std::string& name : stale) WriteBytes(DataFile(name.c_str()), "half a save");
  for (const std::string& name : kept) WriteBytes(DataFile(name.c_str()), "the player's");
  std::filesystem::create_directory(DataFile("hscore.Folder"));  // not a file of ours
  profile.Load();
  best.Load();
  std::vector<std::string> expected = kept;
  expected.push_back("hscore.Folder");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(FilesIn(dataHome + "/Brinebash"), expected);
}

}  // namespace
