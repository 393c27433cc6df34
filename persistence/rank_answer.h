#pragma once
// The score server's rank answer: after optional white space, a decimal
// number v from 0 to 100 (anything after it is ignored), which becomes the
// percentage 100 - v.

#include <cstdint>
#include <optional>
#include <string_view>

// Nothing when the answer does not begin with such a number: a sign, a value
// beyond 100 or no digits at all is no rank.
std::optional<int32_t> RankPercentFromAnswer(std::string_view answer);
