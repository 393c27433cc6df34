#pragma once
// The settings file's text: "key = value" lines, '#' comments, blank lines.

#include <string>
#include <string_view>
#include <vector>

#include "settings/settings.h"

// A byte-order mark that may open the text; kept when the file is written.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Reads the known keys of the text into values (which keep their current
// contents where the text says nothing valid). Every bad value or malformed
// line adds one message to problems; a text with a zero byte is not read.
void ParseSettings(std::string_view text, Settings& values, std::vector<std::string>& problems);

// Whether the text can be written back line for line (it holds no zero byte).
bool IsSettingsText(std::string_view text);

// The file's new text: the old text (empty for a new file) with only the
// known keys' values replaced where they differ from values; every other
// byte, comments after a value and line endings included, stays. Known keys
// the text lacks are appended, each with its comment.
std::string RenderSettings(std::string_view text, const Settings& values);

const char* ShakeLevelName(ShakeLevel level);
