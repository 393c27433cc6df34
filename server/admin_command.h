#pragma once
// brinebash-scored admin ...: the operator's commands from the shell.

#include <string>
#include <vector>

// The arguments after "admin"; answers the exit status. Prints one line on
// standard output when done, or on standard error when not.
int RunAdmin(const std::vector<std::string>& args);
