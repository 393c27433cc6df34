#pragma once
// Fatal checks that stay in release builds. A failed check prints the tested
// expression with the source name and line, then stops the program with a
// failure status. Unlike assert, NDEBUG does not remove them.

[[noreturn]] void FatalCheckFailed(const char* expression, const char* source, int line);

// Runs just before a failed check ends the process (the shell uses it to give
// the display back). Pass nullptr to remove it.
void SetFatalCheckCleanup(void (*cleanup)());

#define BB_CHECK(expr) \
  ((expr) ? (void)0 : FatalCheckFailed(#expr, __FILE__, __LINE__))

// For checks whose message must name a fixed source and line.
#define BB_CHECK_AT(expr, source, line) \
  ((expr) ? (void)0 : FatalCheckFailed(#expr, source, line))
