#pragma once
// The score server's rank answer: after optional white space, a decimal
// integer v (anything after it is ignored), which becomes the percentage
// 100 - v; a result below 0 gives 1, and one above 100 (a negative v) gives 100.

#include <cstdint>
#include <optional>
#include <string_view>

// Nothing when the answer does not begin with an integer.
std::optional<int32_t> RankPercentFromAnswer(std::string_view answer);
