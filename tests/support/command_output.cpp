/*
 * Runs the line through the shell with standard error joined to standard output, reads the pipe to
 * its end, then keeps the exit status.
 */
#include "support/command_output.h"

#include <sys/wait.h>

#include <cstdio>

CommandOutput RunCommand(const std::string& line) {
  CommandOutput run;
  FILE* pipe = popen((line + " 2>&1").c_str(), "r");
  if (!pipe) return run;
  char buffer[256];
  while (size_t n = fread(buffer, 1, sizeof buffer, pipe)) run.output.append(buffer, n);
  int status = pclose(pipe);
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}
