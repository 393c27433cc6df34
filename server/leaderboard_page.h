#pragma once
// The public leaderboard as an HTML page that needs no script: the best
// scores of all time and of the last seven days, and how many are stored.
// Its style sheet is served beside it, so that the page's content security
// policy can forbid every inline style and script.

#include <cstdint>
#include <string>
#include <string_view>

struct Leaderboard;

std::string RenderLeaderboardPage(const Leaderboard& board);

// The style sheet, served at kLeaderboardStylePath.
extern const char* const kLeaderboardStylePath;
std::string_view LeaderboardStyle();

// Text made safe to stand between tags or in a quoted attribute.
std::string EscapeHtml(std::string_view text);

// "YYYY-MM-DD" in UTC; empty for a time outside the years 1000 to 9999,
// which no submission has but a row written by hand or a damaged backup may.
std::string UtcDate(int64_t secondsSince1970);

// What the page shows for a date UtcDate cannot give, and for a name of
// spaces only (written by hand: submissions of such names are refused).
extern const char* const kUnknownDate;
extern const char* const kBlankName;
