#pragma once
// Runs a shell command line and keeps what it printed, for tests of the
// programs themselves.

#include <string>

struct CommandOutput {
  int status = -1;     // the exit status; -1 when it did not exit normally
  std::string output;  // standard output and error, as they came
};

CommandOutput RunCommand(const std::string& line);
