// The built program itself: it opens its window under the test display and a
// SIGTERM or SIGINT ends it in order, with status 0 and the profile saved.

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
  std::string displayName = ":" + std::to_string(display);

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
      setenv("BRINEBASH_SCORE_SERVER", "http://127.0.0.1:9", 1);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("DISPLAY", displayName.c_str(), 1);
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

}  // namespace
