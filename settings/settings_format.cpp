/*
 * Parses and rewrites the settings text line by line. KeyOf splits a line into key and value as
 * views into the line itself, and Assign turns a value into a Settings field. ParseSettings
 * applies the lines in file order. RenderSettings copies each line and, when Holds says the old
 * text means another value, splices the new value in at the old value's position. kKeys fixes
 * which keys exist, the order in which missing ones are appended, and their comments.
 */
#include "settings/settings_format.h"

#include <charconv>
#include <optional>

namespace {

struct KnownKey {
  const char* name;
  const char* comment;
};

// Missing keys are appended to a file in this order.
constexpr KnownKey kKeys[] = {
    {"volume", "# Master volume in percent, 0 to 100 (- and + in the game)."},
    {"mute", "# yes: no sound at all (M in the game)."},
    {"shake", "# How much hard hits shake the view: full, half or off."},
};

constexpr const char* kHeader =
    "# Brinebash settings: one \"key = value\" a line; '#' starts a comment.";

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  // The leading trim skips only spaces and tabs. The trailing trim also drops '\r' and '\n', so
  // CRLF lines and the newline that RenderSettings keeps on a line both parse.
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n'))
    s.remove_suffix(1);
  return s;
}

// The key of a "key = value" line, or nothing for blanks, comments and lines
// without '='.
std::optional<std::string_view> KeyOf(std::string_view line, std::string_view* value) {
  std::string_view trimmed = Trim(line);
  if (trimmed.empty() || trimmed.front() == '#') return std::nullopt;
  size_t equals = trimmed.find('=');
  if (equals == std::string_view::npos) return std::nullopt;
  if (value != nullptr) {
    // Example: "volume = 70 # loud" gives the value "70". The view points into line, which
    // RenderSettings relies on to find where to splice.
    std::string_view rest = trimmed.substr(equals + 1);
    *value = Trim(rest.substr(0, rest.find('#')));
  }
  // The key is everything before the first '=', trimmed. So "=5" has an empty key, which matches
  // no known key.
  return Trim(trimmed.substr(0, equals));
}

bool IsKnown(std::string_view key) {
  for (const KnownKey& k : kKeys)
    if (key == k.name) return true;
  return false;
}

std::optional<int> ParseVolume(std::string_view value) {
  int volume = 0;
  auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), volume);
  // from_chars accepts no leading spaces or '+', and the end test rejects trailing text such as
  // "70%"; overflow is an error too.
  if (error != std::errc() || end != value.data() + value.size()) return std::nullopt;
  // Any whole number from 0 to 100 is accepted; values between steps of ten are kept as they are.
  if (volume < 0 || volume > 100) return std::nullopt;
  return volume;
}

std::optional<bool> ParseYesNo(std::string_view value) {
  if (value == "yes" || value == "true" || value == "on" || value == "1") return true;
  if (value == "no" || value == "false" || value == "off" || value == "0") return false;
  return std::nullopt;
}

std::optional<ShakeLevel> ParseShake(std::string_view value) {
  for (ShakeLevel level : {ShakeLevel::Full, ShakeLevel::Half, ShakeLevel::Off})
    if (value == ShakeLevelName(level)) return level;
  return std::nullopt;
}

// Sets the named value; false when the text is not a value it can take.
bool Assign(std::string_view key, std::string_view value, Settings& values) {
  // Any key other than volume and mute is treated as shake, so callers pass only known keys.
  if (key == "volume") {
    auto volume = ParseVolume(value);
    if (volume) values.volume = *volume;
    return volume.has_value();
  }
  if (key == "mute") {
    auto muted = ParseYesNo(value);
    if (muted) values.muted = *muted;
    return muted.has_value();
  }
  auto shake = ParseShake(value);
  if (shake) values.shake = *shake;
  return shake.has_value();
}

std::string ValueText(std::string_view key, const Settings& values) {
  if (key == "volume") return std::to_string(values.volume);
  if (key == "mute") return values.muted ? "yes" : "no";
  return ShakeLevelName(values.shake);
}

// Whether the text already says the key's value in values.
bool Holds(std::string_view key, std::string_view text, const Settings& values) {
  // Parsing into a copy and comparing the rendered forms lets equivalent spellings stand. With
  // muted true, "on" holds, and "070" holds for a volume of 70, so those lines are copied
  // unchanged.
  Settings read = values;
  return Assign(key, text, read) && ValueText(key, read) == ValueText(key, values);
}

}  // namespace

const char* ShakeLevelName(ShakeLevel level) {
  switch (level) {
    case ShakeLevel::Half:
      return "half";
    case ShakeLevel::Off:
      return "off";
    case ShakeLevel::Full:
      break;
  }
  return "full";
}

bool IsSettingsText(std::string_view text) { return text.find('\0') == std::string_view::npos; }

void ParseSettings(std::string_view text, Settings& values, std::vector<std::string>& problems) {
  if (!IsSettingsText(text)) {
    problems.push_back("is not a text file; using the defaults");
    return;
  }
  // A leading byte-order mark is skipped so it does not become part of the first key.
  if (text.substr(0, kByteOrderMark.size()) == kByteOrderMark)
    text.remove_prefix(kByteOrderMark.size());
  int number = 0;
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    // A last line without '\n' is still read, and a trailing newline adds no extra empty line.
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    ++number;
    std::string_view trimmed = Trim(line);
    std::string_view value;
    auto key = KeyOf(line, &value);
    // Blank lines and comments pass silently; lines with an unknown key and an '=' are skipped
    // without a message.
    if (!key && !trimmed.empty() && trimmed.front() != '#') {
      problems.push_back("line " + std::to_string(number) + " is not \"key = value\"; ignored");
      continue;
    }
    // Lines are applied in order, so a key given twice ends with its last valid value.
    if (key && IsKnown(*key) && !Assign(*key, value, values)) {
      problems.push_back("line " + std::to_string(number) + ": \"" + std::string(value) +
                         "\" is not a value for " + std::string(*key) + "; ignored");
    }
  }
}

std::string RenderSettings(std::string_view text, const Settings& values) {
  std::string out;
  // Only an empty text, as for a new file, gets the header line.
  if (text.empty()) out += std::string(kHeader) + "\n";
  bool written[std::size(kKeys)] = {};
  while (!text.empty()) {
    size_t end = text.find('\n');
    // Each line keeps its own '\n', so line endings, CRLF included, are copied byte for byte.
    std::string_view line = text.substr(0, end == std::string_view::npos ? text.size() : end + 1);
    text.remove_prefix(line.size());
    // A byte-order mark stays where it is, before the first line's key.
    size_t from = out.empty() && line.substr(0, kByteOrderMark.size()) == kByteOrderMark
                      ? kByteOrderMark.size()
                      : 0;
    std::string_view value;
    // value is a view into line.substr(from), which shares line's bytes, so its offset from
    // line.data() below counts the byte-order mark too.
    auto key = KeyOf(line.substr(from), &value);
    size_t index = 0;
    while (key && index < std::size(kKeys) && *key != kKeys[index].name) ++index;
    if (!key || index == std::size(kKeys)) {
      out += line;
      continue;
    }
    // A key counts as present wherever it appears, and each of its lines is checked and rewritten
    // on its own.
    written[index] = true;
    if (Holds(*key, value, values)) {
      out += line;
      continue;
    }
    // Only the value changes: what stands around it (spaces, a comment after
    // it, the line's end) stays as the player wrote it.
    std::string newValue = ValueText(*key, values);
    size_t at = size_t(value.data() - line.data());
    // Example: "volume =\n" becomes "volume = 70\n" and "volume =# x" becomes "volume = 70 # x";
    // the added spaces keep the value apart from '=' and from the comment.
    if (value.empty() && at > 0 && line[at - 1] == '=') newValue = " " + newValue;
    if (value.empty() && at < line.size() && line[at] == '#') newValue += " ";
    out += line.substr(0, at);
    out += newValue;
    out += line.substr(at + value.size());
  }
  for (size_t i = 0; i < std::size(kKeys); ++i) {
    if (written[i]) continue;
    // A last line lacking '\n' gets one first, so each appended comment starts on its own line.
    if (!out.empty() && out.back() != '\n') out += "\n";
    out += std::string(kKeys[i].comment) + "\n";
    out += std::string(kKeys[i].name) + " = " + ValueText(kKeys[i].name, values) + "\n";
  }
  return out;
}
