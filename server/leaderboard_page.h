#pragma once
// The public leaderboard as an HTML page that needs no script: the best
// scores of all time and of the last seven days, and how many are stored.
// Its style sheet is served beside it, so that the page's content security
// policy can forbid every inline style and script.

#include <cstdint>
#include <string>
#include <string_view>

struct Leaderboard;

// `playServed`: the server serves the game at /play/, so the page links it
// and offers each replay to watch there.
std::string RenderLeaderboardPage(const Leaderboard& board, bool playServed);

// The robots.txt the server answers: the pages may be indexed, the API not.
extern const char* const kRobotsText;

// Whether a name shows as nothing: no byte but spaces and control
// characters (names written into the database by hand; submissions of
// such names are refused).
bool BlankName(std::string_view name);

// The style sheet, served at kLeaderboardStylePath.
extern const char* const kLeaderboardStylePath;
std::string_view LeaderboardStyle();

// Text made safe to stand between tags or in a quoted attribute.
std::string EscapeHtml(std::string_view text);

// "YYYY-MM-DD" in UTC; empty for a time outside the years 1000 to 9999,
// which no submission has but a row written by hand or a damaged backup may.
std::string UtcDate(int64_t secondsSince1970);

// What the page shows for a date UtcDate cannot give, and for a blank name.
extern const char* const kUnknownDate;
extern const char* const kBlankName;
