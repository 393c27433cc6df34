// The built program itself: it opens its window under the test display and a
// SIGTERM ends it in order, with status 0 and the profile saved.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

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

TEST(ProgramTest, StartsShowsItsWindowAndEndsCleanlyOnSigterm) {
  ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "needs the test display";
  char folder[] = "/tmp/brinebash-program-XXXXXX";
  ASSERT_NE(mkdtemp(folder), nullptr);
  std::string data = std::string(folder) + "/data";

  pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    setenv("XDG_DATA_HOME", data.c_str(), 1);
    setenv("BRINEBASH_SCORE_SERVER", "http://127.0.0.1:9", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    execl(BRINEBASH_PROGRAM, BRINEBASH_PROGRAM, static_cast<char*>(nullptr));
    _exit(127);
  }

  // The window appears with its caption.
  int found = std::system("timeout 60 xdotool search --sync --name '^Brinebash$' >/dev/null 2>&1");
  EXPECT_EQ(found, 0) << "no window named Brinebash";
  kill(pid, SIGTERM);
  int status = WaitForExit(pid, std::chrono::seconds(30));
  if (status == -1) kill(pid, SIGKILL);
  ASSERT_NE(status, -1) << "still running 30 s after SIGTERM";
  ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
  EXPECT_EQ(WEXITSTATUS(status), 0);

  // The quit event saved the first-start profile: "[Anonymous]", no kills.
  struct stat info {};
  EXPECT_EQ(stat((data + "/Brinebash/profile").c_str(), &info), 0);
  EXPECT_EQ(info.st_size, 28);
  std::system(("rm -rf " + std::string(folder)).c_str());
}

}  // namespace
