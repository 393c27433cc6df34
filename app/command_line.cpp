/*
 * Parses the game's arguments against one table of options and builds the usage text from that
 * same table, so each option's name, value name, help line and effect sit in one row.
 * ParseGameCommandLine walks the arguments from left to right and looks each name up. It rejects
 * repeats, takes the value inline or from the next argument, and fills GameOptions through the
 * row's apply function. It stops at the first error. GameUsageText lays the rows out in a column
 * ahead of the key list and the settings help, and GameVersionText names the build.
 */
#include "app/command_line.h"

#include <set>
#include <string_view>

#include "settings/settings_help.h"

#ifndef BRINEBASH_VERSION
// A build that defines no version prints "unknown" in both the version text and the usage.
#define BRINEBASH_VERSION "unknown"
#endif

namespace {

struct OptionRow {
  const char* name;
  const char* valueName;  // nullptr: takes no value
  const char* help;
  // Stores the option; answers an error, or an empty text.
  std::string (*apply)(GameOptions& options, const std::string& value);
};

// The order of these rows is the order of the help lines.
const OptionRow kOptions[] = {
    {"--window", nullptr, "play in a 1024x768 window instead of the full screen",
     [](GameOptions& o, const std::string&) { o.window = true; return std::string(); }},
    {"--replay", "FILE|URL", "watch a recorded game from a file or an http(s) URL",
     [](GameOptions& o, const std::string& v) { o.replay = v; return std::string(); }},
    {"--verify", "FILE", "replay a recorded game without a window and check its score",
     [](GameOptions& o, const std::string& v) { o.verify = v; return std::string(); }},
    {"--help", nullptr, "show this help and exit",
     [](GameOptions& o, const std::string&) { o.help = true; return std::string(); }},
    {"--version", nullptr, "show the version and exit",
     [](GameOptions& o, const std::string&) { o.version = true; return std::string(); }},
};

const OptionRow* FindOption(std::string_view name) {
  for (const OptionRow& row : kOptions) {
    if (name == row.name) return &row;
  }
  return nullptr;
}

}  // namespace

ParsedGameOptions ParseGameCommandLine(const std::vector<std::string>& args) {
  ParsedGameOptions parsed;
  std::set<std::string_view> seen;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string_view name = args[i];
    const size_t equals = name.find('=');
    // Only arguments that start with "--" are split, and they are split at the first '=':
    // "--replay=a=b" gives the name "--replay" and the value "a=b". "-x=1" is looked up whole and
    // reported as an unknown option.
    const bool inlineValue = name.rfind("--", 0) == 0 && equals != std::string_view::npos;
    if (inlineValue) name = name.substr(0, equals);
    const OptionRow* row = FindOption(name);
    if (!row) {
      parsed.error = (args[i].rfind("-", 0) == 0 ? "unknown option " : "unexpected argument ") + args[i];
      return parsed;
    }
    // The set holds views of the rows' static names, so "--replay=x" and "--replay y" count as the
    // same option.
    if (!seen.insert(row->name).second) {
      parsed.error = std::string(row->name) + " given twice";
      return parsed;
    }
    std::string value;
    if (!row->valueName) {
      if (inlineValue) {
        parsed.error = std::string(row->name) + " takes no value";
        return parsed;
      }
    } else if (inlineValue) {
      value = args[i].substr(equals + 1);
    } else if (i + 1 < args.size()) {
      // The next argument is taken whatever it looks like, so {"--replay", "--window"} watches a
      // file named "--window".
      value = args[++i];
    } else {
      parsed.error = std::string(row->name) + " needs " + row->valueName;
      return parsed;
    }
    parsed.error = row->apply(parsed.options, value);
    if (!parsed.error.empty()) return parsed;
  }
  // This is checked only after every argument has parsed cleanly, so an earlier error is reported
  // first.
  if (!parsed.options.replay.empty() && !parsed.options.verify.empty()) {
    parsed.error = "--replay and --verify cannot be given together";
  }
  return parsed;
}

std::string GameUsageText() {
  std::string text =
      "Usage: brinebash [OPTION]...\n"
      "Brinebash: shove the boarding pirates over the rail before they shove you.\n"
      "\n";
  for (const OptionRow& row : kOptions) {
    std::string left = std::string("  ") + row.name;
    if (row.valueName) left += std::string(" ") + row.valueName;
    // "  --replay FILE|URL" is 19 characters and is padded to 22, so with the space the help
    // starts at column 23. A longer left part is not padded and gets one space.
    if (left.size() < 22) left.resize(22, ' ');
    text += left + " " + row.help + "\n";
  }
  text +=
      "\n"
      "Keys: W, A, S, D (by their place on any layout) or the arrows walk; the mouse\n"
      "aims; the left button shoves; Escape pauses; M mutes; - and + set the volume;\n"
      "F1 shows the keys and the gamepad buttons; F11 switches between window and\n"
      "full screen.\n"
      "\n";
  text += SettingsHelpText();
  text += "\nSee brinebash(6) for the files and environment variables it uses.\n";
  return text;
}

std::string GameVersionText() { return std::string("brinebash ") + BRINEBASH_VERSION + "\n"; }
