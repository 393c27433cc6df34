#pragma once
// The game's command line: a table of options, each with its help line and
// what it sets. Takes "--option", "--option VALUE" and "--option=VALUE".

#include <string>
#include <vector>

struct GameOptions {
  bool window = false;  // a 1024x768 window instead of the full screen
  bool help = false;
  bool version = false;
  std::string replay;  // a recorded game to watch
  std::string verify;  // a recorded game to replay without a window and check
};

struct ParsedGameOptions {
  GameOptions options;
  std::string error;  // empty when the arguments are fine
};

// The arguments without the program name. An unknown option, an option given
// twice, a value for an option that takes none or a missing value is an error.
ParsedGameOptions ParseGameCommandLine(const std::vector<std::string>& args);

std::string GameUsageText();
std::string GameVersionText();
