#pragma once
// The settings file's text: "key = value" lines, '#' comments, blank lines.

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

// Reads the known keys of the text into values (which keep their current
// contents where the text says nothing valid) and answers the lines to keep.
// Every bad value or malformed line adds one message to problems.
std::vector<std::string> ParseSettings(std::string_view text, Settings& values,
                                       std::vector<std::string>& problems);

// The file's text: the kept lines with the known keys' values replaced, and
// any known key the lines lack appended with its comment.
std::string RenderSettings(const std::vector<std::string>& lines, const Settings& values);

const char* ShakeLevelName(ShakeLevel level);
