// The built program itself: it opens its window under the test display and a
// SIGTERM or SIGINT ends it in order, with status 0 and the profile saved.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "persistence/loopback_server.h"
#include "persistence/percent_encoding.h"
#include "support/gl_driver.h"

namespace {

// Waits for the process to end, up to the deadline; its wait status or -1.
int WaitForExit(pid_t pid, std::chrono::seconds limit) {
  auto deadline = std::chrono::steady_clock::now() + limit;
  while (std::chrono::steady_clock::now() < deadline) {
    int status = 0;
    if (waitpid(pid, &status, WNOHANG) == pid) return status;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return -1;
}

// A private X display, so that no other test's window can be mistaken for
// the program's. Answers its number, or -1.
int StartPrivateDisplay(pid_t* server) {
  int fds[2];
  if (pipe(fds) != 0) return -1;
  *server = fork();
  if (*server == 0) {
    close(fds[0]);
    std::string fd = std::to_string(fds[1]);
    execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1024x768x24", "-nolisten",
           "tcp", "-noreset", static_cast<char*>(nullptr));
    _exit(127);
  }
  close(fds[1]);
  // The number ends with a newline. The pipe stays open: the server must
  // never find its reader gone.
  std::string number;
  char c = 0;
  while (read(fds[0], &c, 1) == 1 && c != '\n') number += c;
  return number.empty() ? -1 : std::atoi(number.c_str());
}

TEST(ProgramTest, StartsShowsItsWindowAndEndsCleanlyOnSigtermAndSigint) {
  pid_t xserver = -1;
  int display = StartPrivateDisplay(&xserver);
  ASSERT_GE(display, 0) << "Xvfb did not start";
  std::string displayName = std::string(":").append(std::to_string(display));

  const std::string preload = PreloadKeepingGlDriver();
  // Idle in the name prompt, the loop spends nearly all its time asleep.
  for (int signal : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signal == SIGTERM ? "SIGTERM" : "SIGINT");
    char folder[] = "/tmp/brinebash-program-XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    std::string data = std::string(folder) + "/data";

    pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      setenv("XDG_DATA_HOME", data.c_str(), 1);
      setenv("XDG_CONFIG_HOME", data.c_str(), 1);
      setenv("BRINEBASH_SCORE_SERVER", "http://127.0.0.1:9", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("DISPLAY", displayName.c_str(), 1);
      // Leaks of the GL driver must stay nameable for the suppressions.
      if (!preload.empty()) setenv("LD_PRELOAD", preload.c_str(), 1);
      execl(BRINEBASH_PROGRAM, BRINEBASH_PROGRAM, static_cast<char*>(nullptr));
      _exit(127);
    }

    // The window appears with its caption.
    int found = std::system(("DISPLAY=" + displayName +
                             " timeout 60 xdotool search --sync --name '^Brinebash$' >/dev/null 2>&1")
                                .c_str());
    EXPECT_EQ(found, 0) << "no window named Brinebash";
    kill(pid, signal);
    int status = WaitForExit(pid, std::chrono::seconds(30));
    if (status == -1) kill(pid, SIGKILL);
    ASSERT_NE(status, -1) << "still running 30 s after the signal";
    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0);

    // The quit event saved the first-start profile: "[Anonymous]", no kills.
    struct stat info {};
    EXPECT_EQ(stat((data + "/Brinebash/profile").c_str(), &info), 0);
    EXPECT_EQ(info.st_size, 28);
    std::system(("rm -rf " + std::string(folder)).c_str());
  }
  kill(xserver, SIGTERM);
  waitpid(xserver, nullptr, 0);
}

struct Finished {
  int status = -1;  // the exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

std::string ReadWhole(const std::string& path) {
  std::ifstream file(path);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// Runs the program with the arguments and environment settings given in
// shell words, with no display: what it answers must come before any window.
Finished RunWithoutDisplay(const std::string& settings, const std::string& args) {
  char folder[] = "/tmp/brinebash-run-XXXXXX";
  if (!mkdtemp(folder)) return {};
  const std::string dir = folder;
  const std::string command = "cd / && env -u DISPLAY SDL_VIDEODRIVER=dummy " + settings + " '" +
                              BRINEBASH_PROGRAM + "' " + args + " >" + dir + "/out 2>" + dir + "/err";
  const int status = std::system(command.c_str());
  Finished finished;
  if (WIFEXITED(status)) finished.status = WEXITSTATUS(status);
  finished.out = ReadWhole(dir + "/out");
  finished.err = ReadWhole(dir + "/err");
  std::system(("rm -rf " + dir).c_str());
  return finished;
}

TEST(ProgramTest, OptionsAnswerBeforeAnyWindow) {
  const Finished help = RunWithoutDisplay("", "--help");
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("Usage: brinebash", 0), 0u) << help.out;
  const Finished version = RunWithoutDisplay("", "--version");
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("brinebash ", 0), 0u) << version.out;

  for (const char* bad : {"--fullscreen", "--window --window", "--window=on", "extra"}) {
    const Finished run = RunWithoutDisplay("", bad);
    EXPECT_EQ(run.status, 2) << bad;
    EXPECT_NE(run.err.find("Usage: brinebash"), std::string::npos) << bad << ": " << run.err;
    EXPECT_EQ(run.out, "") << bad;
  }
}

// A replay from a server that cannot be had is said in one line before any
// window, and nothing is left in the cache.
TEST(ProgramTest, AReplayAddressThatCannotBeFetchedIsOneLineAndStatus2) {
  char folder[] = "/tmp/brinebash-cache-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string cache = folder;
  // Port 1 on loopback: nothing listens there, so the connection is refused.
  const std::string url = "http://127.0.0.1:1/api/v1/replays/7";
  const Finished run = RunWithoutDisplay("XDG_CACHE_HOME='" + cache + "'", "--replay " + url);
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.err.rfind("brinebash: " + url + ": ", 0), 0u) << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(std::system(("find '" + cache + "' -type f | grep -q .").c_str()) == 0, false)
      << "the cache holds a file";
  std::system(("rm -rf " + cache).c_str());
}

// A replay downloaded into a cache folder that is a link to a user's folder:
// the user's files there, older than any replay, stay and do not count; the
// cache's own, over its bound with the new one, lose their oldest.
TEST(ProgramTest, ADownloadedReplayTrimsOnlyTheCachesOwnFilesInALinkedFolder) {
  namespace fs = std::filesystem;
  char folder[] = "/tmp/brinebash-linked-cache-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  const std::string users = dir + "/users-folder";
  fs::create_directories(users);
  fs::create_directories(dir + "/cache/brinebash");
  fs::create_directory_symlink(users, dir + "/cache/brinebash/replays");
  const std::string mebibyte(1 << 20, 'x');
  const auto old = fs::file_time_type::clock::now() - std::chrono::hours(24 * 365);
  std::vector<std::string> foreign, own;
  for (int i = 0; i < 10; ++i) foreign.push_back(users + "/photo-" + std::to_string(i) + ".jpg");
  // 21 MiB of replays the cache kept before, a minute apart.
  for (int i = 0; i < 21; ++i) own.push_back(users + "/http%3A%2F%2Fold%2Freplays%2F" + std::to_string(i));
  for (const std::string& path : foreign) {
    std::ofstream(path, std::ios::binary) << mebibyte;
    fs::last_write_time(path, old);
  }
  for (size_t i = 0; i < own.size(); ++i) {
    std::ofstream(own[i], std::ios::binary) << mebibyte;
    fs::last_write_time(own[i], old + std::chrono::hours(1) + std::chrono::minutes(i));
  }

  const std::string replay = ReadWhole(BRINEBASH_SOURCE_DIR "/tests/replay/data/short-60fps.bbr");
  ASSERT_FALSE(replay.empty());
  LoopbackServer server([&](const std::string&) { return LoopbackReply{replay}; });
  const std::string url = server.Address() + "/api/v1/replays/7";
  // Without a display the program stops at its window, after the download.
  RunWithoutDisplay("XDG_CACHE_HOME='" + dir + "/cache' XDG_DATA_HOME='" + dir + "/data'", "--replay " + url);

  EXPECT_EQ(ReadWhole(users + "/" + PercentEncode(url)), replay);
  for (const std::string& path : foreign) EXPECT_EQ(fs::file_size(path), mebibyte.size()) << path;
  for (size_t i = 0; i < own.size(); ++i) EXPECT_EQ(fs::exists(own[i]), i >= 2) << own[i];
  EXPECT_TRUE(fs::is_symlink(dir + "/cache/brinebash/replays"));
  fs::remove_all(dir);
}

TEST(ProgramTest, ADataFolderWithoutTheAssetsIsOneClearLineAndStatus1) {
  char folder[] = "/tmp/brinebash-nodata-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  const std::string dir = folder;
  std::ofstream(dir + "/a-file") << "not a folder";
  std::system(("mkdir -p " + dir + "/partial && cp " BRINEBASH_SOURCE_DIR "/Resource/MANIFEST " + dir +
               "/partial/")
                  .c_str());
  for (const std::string& place :
       {dir + "/missing", dir + "/a-file", dir, dir + "/partial"}) {
    const Finished run = RunWithoutDisplay("BRINEBASH_DATA_DIR='" + place + "'", "");
    EXPECT_EQ(run.status, 1) << place;
    EXPECT_EQ(run.err, "brinebash: cannot find the game's data (pictures, sounds, font); looked in " +
                           place + "; set BRINEBASH_DATA_DIR to the folder that holds them\n");
  }
  std::system(("rm -rf " + dir).c_str());
}

}  // namespace
