/*
 * Parses the leading digits by hand and stops as soon as the value passes 100, so it cannot
 * overflow; an answer of 25 gives 75.
 */
#include "persistence/rank_answer.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

std::optional<int32_t> RankPercentFromAnswer(std::string_view answer) {
  size_t at = 0;
  while (at < answer.size() && IsSpace(answer[at])) ++at;
  if (at >= answer.size() || !IsDigit(answer[at])) return std::nullopt;
  int32_t value = 0;
  for (; at < answer.size() && IsDigit(answer[at]); ++at) {
    value = value * 10 + (answer[at] - '0');
    if (value > 100) return std::nullopt;
  }
  return 100 - value;
}
