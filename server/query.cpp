/*
 * Turns a request target's query into decoded parameters and checks single values. QueryOf cuts
 * out the text after "?", ParseQuery splits it on "&" and "=" and decodes each side through
 * Decode, and ParseScore and CheckName judge values, answering with nothing or a reason rather
 * than throwing.
 */
#include "server/query.h"

#include <limits>

namespace {

// Either case is accepted; -1 lets Decode refuse the escape.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Decodes percent escapes and "+"; false for a "%" not followed by two hex digits.
bool Decode(std::string_view text, std::string& out) {
  out.clear();
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      // Both hex digits must lie inside the text: "%4" at the end (i=0, size 2) fails here instead
      // of reading past it.
      if (i + 2 >= text.size()) return false;
      const int high = HexValue(text[i + 1]);
      const int low = HexValue(text[i + 2]);
      if (high < 0 || low < 0) return false;
      out.push_back(static_cast<char>(high * 16 + low));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return true;
}

}  // namespace

ParsedQuery ParseQuery(std::string_view query) {
  ParsedQuery result;
  size_t start = 0;
  // "<=" lets the part after a final "&" be read; it is empty and skipped, and an empty query
  // yields no params and no error.
  while (start <= query.size()) {
    size_t end = query.find('&', start);
    if (end == std::string_view::npos) end = query.size();
    const std::string_view part = query.substr(start, end - start);
    start = end + 1;
    if (part.empty()) continue;

    const size_t equals = part.find('=');
    if (equals == std::string_view::npos) {
      result.error = "malformed query: a parameter has no \"=\"";
      break;
    }
    std::string name;
    std::string value;
    if (!Decode(part.substr(0, equals), name) || !Decode(part.substr(equals + 1), value)) {
      result.error = "malformed query: broken percent-encoding";
      break;
    }
    if (name.empty()) {
      result.error = "malformed query: a parameter has no name";
      break;
    }
    if (!result.params.emplace(std::move(name), std::move(value)).second) {
      result.error = "malformed query: a parameter is given more than once";
      break;
    }
  }
  // A malformed query returns no parameters, so a caller that ignores the error still sees none.
  if (!result.error.empty()) result.params.clear();
  return result;
}

std::string_view QueryOf(std::string_view target) {
  const size_t mark = target.find('?');
  return mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
}

std::optional<int32_t> ParseScore(std::string_view text, bool allowZero) {
  // Ten digits keep the sum inside int64_t: "9999999999" fits, then fails the int32 check below.
  if (text.empty() || text.size() > 10) return std::nullopt;
  // Only "0" itself may start with zero, so "007" is refused.
  if (text.size() > 1 && text[0] == '0') return std::nullopt;
  int64_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value > std::numeric_limits<int32_t>::max()) return std::nullopt;
  if (value == 0 && !allowZero) return std::nullopt;
  return static_cast<int32_t>(value);
}

std::optional<std::string> CheckName(std::string_view name) {
  if (name.empty()) return "the name is empty";
  if (name.size() > kMaxNameLength) return "the name is longer than 16 bytes";
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 32 || byte > 126) {
      return "the name holds a character outside printable ASCII (codes 32 to 126)";
    }
  }
  // It would show as a blank row on the leaderboard.
  if (name.find_first_not_of(' ') == std::string_view::npos) return "the name is only spaces";
  return std::nullopt;
}

bool IsKnownGame(std::string_view game) { return game == "brinebash"; }
