/*
 * Reports a failed fatal check on stderr, runs the one registered cleanup, and then ends the
 * process at once with a failure status.
 */
#include "shell/check.h"

#include <cstdio>
#include <cstdlib>

namespace {
void (*fatalCleanup)() = nullptr;
}

void SetFatalCheckCleanup(void (*cleanup)()) { fatalCleanup = cleanup; }

void FatalCheckFailed(const char* expression, const char* source, int line) {
  std::fprintf(stderr, "brinebash: %s:%d: Assertion `%s' failed.\n", source, line, expression);
  std::fflush(stderr);
  if (fatalCleanup) {
    void (*cleanup)() = fatalCleanup;
    // Clearing the cleanup first means a check that fails inside it exits without running it
    // again.
    fatalCleanup = nullptr;
    cleanup();
  }
  // _Exit skips atexit handlers and static destructors, so nothing runs after the cleanup.
  std::_Exit(EXIT_FAILURE);
}
