#pragma once
// Percent-encoding of text for a URL query: every byte other than letters,
// digits, '-', '.', '_' and '~' becomes '%' and two upper-case hex digits.

#include <string>
#include <string_view>

std::string PercentEncode(std::string_view text);
