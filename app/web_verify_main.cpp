// The replay check built for Node.js (tools/build-web): the same rules as
// the game in the browser, run on replay files read from the host's own
// file system, so that a replay recorded on the desktop is checked by the
// browser's build of the rules.
// Usage: node brinebash-verify.js FILE...

#include <algorithm>
#include <cstdio>

#include "app/verify_command.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: node brinebash-verify.js FILE...\n");
    return 2;
  }
  int worst = 0;
  for (int i = 1; i < argc; ++i) {
    std::printf("%s\n", argv[i]);
    worst = std::max(worst, RunVerifyCommand(argv[i]));
  }
  return worst;
}
