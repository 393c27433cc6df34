// The built program when it cannot start: it says SDL's error and what the
// player can do, and ends with a failure status instead of a black screen.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

namespace {

struct ProgramRun {
  int status = -1;
  std::string output;  // standard error and output together
};

// Runs the program with the changes to its environment (env's arguments),
// bounded by
// a time-out, so a program that waits for ever still ends the test.
ProgramRun RunProgram(const std::string& environment) {
  char folder[] = "/tmp/brinebash-start-XXXXXX";
  ProgramRun run;
  if (mkdtemp(folder) == nullptr) return run;
  std::string command = "env " + environment + " XDG_DATA_HOME=" + std::string(folder) +
                        " BRINEBASH_SCORE_SERVER=http://127.0.0.1:9 timeout 60 " + BRINEBASH_PROGRAM + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe != nullptr) {
    char buffer[512];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.output.append(buffer, got);
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
  return run;
}

TEST(StartFailureTest, SaysWhyAndWhatToDo) {
  struct Case {
    const char* what;
    std::string environment;
    std::string said;
  };
  const char* display = std::getenv("DISPLAY");
  std::vector<Case> cases = {
      {"no display", "-u DISPLAY SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy",
       "brinebash: cannot start SDL: No available video device\n"
       "brinebash: no display: is DISPLAY set?\n"},
      {"no OpenGL", "SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy",
       "brinebash: cannot open the 1024x768 OpenGL window: OpenGL not available\n"
       "brinebash: does the display offer OpenGL (see glxinfo) and 1024x768 in 32 bits?\n"
       "brinebash: main:N: Assertion `surface != NULL' failed.\n"},
  };
  if (display != nullptr && display[0] != '\0') {
    cases.push_back({"no sound device", std::string("DISPLAY=") + display + " SDL_AUDIODRIVER=no_such_driver",
                     "brinebash: cannot open the sound device: No available audio device\n"
                     "brinebash: is another program holding it? SDL_AUDIODRIVER=dummy plays without sound\n"
                     "brinebash: main:N: Assertion `Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) >= 0' "
                     "failed.\n"});
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ProgramRun run = RunProgram(c.environment);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(std::regex_replace(run.output, std::regex("main:[0-9]+:"), "main:N:"), c.said);
  }
}

}  // namespace
