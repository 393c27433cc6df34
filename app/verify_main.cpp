// brinebash-verify FILE...: checks recorded games as `brinebash --verify`
// does, file by file, with the rules alone. It links no window, sound or
// network library, so it starts in a few milliseconds: a server or a script
// may call it for every game it is sent. The same program is built for
// Node.js (tools/build-web), where it checks replays recorded on the desktop
// with the browser's build of the rules.

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "app/verify_command.h"

#ifndef BRINEBASH_VERSION
#define BRINEBASH_VERSION "unknown"
#endif

namespace {
const char* const kUsage =
    "Usage: brinebash-verify FILE...\n"
    "Replays each recorded game without a window and checks its score and final state.\n"
    "Exit status: 0 when every file verifies, 1 when one does not match, 2 when one\n"
    "cannot be read or was recorded under other rules (the worst of them).\n";
}  // namespace

int main(int argc, char** argv) {
  std::vector<const char*> files;
  bool onlyFiles = false;
  for (int i = 1; i < argc; ++i) {
    const char* arg = argv[i];
    if (!onlyFiles && arg[0] == '-' && arg[1] != '\0') {
      if (std::strcmp(arg, "--") == 0) {
        onlyFiles = true;
      } else if (std::strcmp(arg, "--help") == 0) {
        std::fputs(kUsage, stdout);
        return 0;
      } else if (std::strcmp(arg, "--version") == 0) {
        std::printf("brinebash-verify %s\n", BRINEBASH_VERSION);
        return 0;
      } else {
        std::fprintf(stderr, "brinebash-verify: unknown option %s\n%s", arg, kUsage);
        return 2;
      }
      continue;
    }
    files.push_back(arg);
  }
  if (files.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }

  int worst = 0;
  for (const char* file : files) {
    // With several files, each one's report is headed by its name.
    if (files.size() > 1) std::printf("%s:\n", file);
    std::fflush(stdout);
    int status = RunVerifyCommand(file);
    std::fflush(stdout);
    if (status > worst) worst = status;
  }
  return worst;
}
