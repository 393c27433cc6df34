#pragma once
// Debian's Chromium, headless, for tests that look at a page as a browser
// shows it. Each run gets a new empty profile and ends with all its
// processes.

#include <string>
#include <vector>

// The chromium program, or "" when it is not installed.
std::string FindChromium();

// The program and the flags every headless run takes: no sandbox (tests may
// run as root), nothing that reaches out to the network on its own, and the
// profile in `profileFolder`.
std::vector<std::string> HeadlessChromiumLine(const std::string& profileFolder);

// Runs chromium headless with `args` (for example "--dump-dom" and a URL)
// and returns what it printed on standard output; false when it failed or
// took longer than the timeout.
bool RunHeadlessChromium(const std::vector<std::string>& args, std::string* output,
                         int timeoutSeconds = 90);
