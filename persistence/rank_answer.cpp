#include "persistence/rank_answer.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

}  // namespace

std::optional<int32_t> RankPercentFromAnswer(std::string_view answer) {
  size_t at = 0;
  while (at < answer.size() && IsSpace(answer[at])) ++at;
  bool negative = false;
  if (at < answer.size() && (answer[at] == '+' || answer[at] == '-')) {
    negative = answer[at] == '-';
    ++at;
  }
  if (at >= answer.size() || answer[at] < '0' || answer[at] > '9') return std::nullopt;
  // Any magnitude beyond this gives the same clamped percentage, so the
  // digits stop counting there instead of overflowing.
  constexpr int64_t kCap = 1000000;
  int64_t magnitude = 0;
  for (; at < answer.size() && answer[at] >= '0' && answer[at] <= '9'; ++at) {
    if (magnitude < kCap) magnitude = magnitude * 10 + (answer[at] - '0');
  }
  int64_t value = negative ? -magnitude : magnitude;
  int64_t percent = 100 - value;
  if (percent < 0) percent = 1;
  if (percent > 100) percent = 100;
  return int32_t(percent);
}
