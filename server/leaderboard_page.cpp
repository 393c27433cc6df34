#include "server/leaderboard_page.h"

#include <ctime>
#include <vector>

#include "server/leaderboard_cache.h"

const char* const kLeaderboardStylePath = "/leaderboard.css";
const char* const kUnknownDate = "unknown";
const char* const kBlankName = "(no name)";
const char* const kRobotsText = "User-agent: *\nDisallow: /api/\n";

namespace {

const char kStyle[] = R"(:root { color-scheme: light; }
* { box-sizing: border-box; }
body {
  margin: 0; padding: 1rem; font: 16px/1.4 "Liberation Sans", Arial, sans-serif;
  background: #0d3b57; color: #f3ead7;
}
main { max-width: 100rem; margin: 0 auto; }
h1 { margin: 0 0 .25rem; font-size: 2rem; letter-spacing: .04em; color: #ffd27a; }
.total { margin: 0 0 1.5rem; color: #bcd3de; }
.play { margin: 0 0 1.5rem; }
.play a { color: #0d3b57; background: #ffd27a; font-weight: bold; padding: .35rem .9rem;
  border-radius: .3rem; text-decoration: none; display: inline-block; }
/* Side by side only where each board's name column still takes a 16-letter
   name of wide letters on one line; one under the other below that. */
.boards { display: flex; flex-wrap: wrap; gap: 1.5rem; }
section { flex: 1 1 42rem; min-width: 0; background: #164e6f; border-radius: .5rem; padding: .75rem; }
h2 { margin: 0 0 .5rem; font-size: 1.2rem; color: #ffd27a; }
table { width: 100%; border-collapse: collapse; table-layout: fixed; }
th, td { padding: .3rem .4rem; text-align: left; vertical-align: top; }
th { font-size: .8rem; text-transform: uppercase; color: #bcd3de; border-bottom: 1px solid #3d7597; }
tbody tr:nth-child(odd) { background: #1b5c82; }
.rank { width: 2.8rem; color: #bcd3de; }
/* Room for ten digits (the largest score) and for a whole date on one line, in
   whatever font the reader's browser picks: ch is the width of its "0" in the
   rows' font (the columns', not the smaller headings'). */
col.score, col.date { width: calc(10ch + 1rem); }
.score { text-align: right; font-variant-numeric: tabular-nums; white-space: nowrap; }
.date { color: #bcd3de; white-space: nowrap; }
.name { white-space: pre-wrap; overflow-wrap: anywhere; }
.empty, .placeholder { color: #bcd3de; font-style: italic; }
col.replay { width: 7.5rem; }
.replay { font-size: .85em; }
.replay a { color: #ffd27a; white-space: nowrap; margin-right: .5em; }
/* A phone: the date gives way to the name, and the replay links stand one
   under the other. */
@media (max-width: 30rem) {
  body { padding: .5rem; font-size: 14px; }
  h1 { font-size: 1.5rem; }
  section { padding: .4rem; }
  .rank { width: 2.2rem; }
  col.score { width: calc(10ch + .8rem); }
  col.date, .date { display: none; }
  col.replay { width: 3.4rem; }
  .replay a { display: block; margin: 0; }
  th, td { padding: .3rem; }
}
)";

// A link that downloads the game's replay and, when the server serves the
// browser build (at /play/), one that plays it there. The id is a number:
// nothing to escape.
std::string ReplayLinks(int64_t id, bool playServed) {
  const std::string n = std::to_string(id);
  std::string links =
      "<a href=\"/api/v1/replays/" + n + "\" download=\"brinebash-replay-" + n + "\">file</a>";
  if (playServed) links += "<a href=\"/play/#watch=" + n + "\">watch</a>";
  return links;
}

void AppendTable(std::string& html, const char* id, const char* title,
                 const std::vector<TopScore>& rows, bool playServed) {
  html += "<section id=\"";
  html += id;
  html += "\"><h2>";
  html += title;
  html += "</h2>";
  if (rows.empty()) {
    html += "<p class=\"empty\">No scores yet.</p></section>\n";
    return;
  }
  html +=
      "<table><colgroup><col class=\"rank\"><col class=\"name\"><col class=\"score\">"
      "<col class=\"date\"><col class=\"replay\"></colgroup><thead><tr><th class=\"rank\">#</th>"
      "<th class=\"name\">Name</th><th class=\"score\">Score</th><th class=\"date\">Date</th>"
      "<th class=\"replay\">Replay</th></tr></thead><tbody>\n";
  int rank = 0;
  for (const TopScore& row : rows) {
    const bool blank = BlankName(row.name);
    const std::string date = UtcDate(row.submittedAt);
    html += "<tr><td class=\"rank\">" + std::to_string(++rank) + "</td><td class=\"name" +
            (blank ? std::string(" placeholder\">") + kBlankName : "\">" + EscapeHtml(row.name)) +
            "</td><td class=\"score\">" + std::to_string(row.score) + "</td><td class=\"date" +
            (date.empty() ? std::string(" placeholder\">") + kUnknownDate : "\">" + date) +
            "</td><td class=\"replay\">" + ReplayLinks(row.id, playServed) + "</td></tr>\n";
  }
  html += "</tbody></table></section>\n";
}

}  // namespace

std::string_view LeaderboardStyle() { return {kStyle, sizeof kStyle - 1}; }

bool BlankName(std::string_view name) {
  for (char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte > ' ' && byte != 127) return false;
  }
  return true;
}

std::string EscapeHtml(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string UtcDate(int64_t secondsSince1970) {
  const std::time_t time = static_cast<std::time_t>(secondsSince1970);
  std::tm utc{};
  if (!gmtime_r(&time, &utc) || utc.tm_year < 1000 - 1900 || utc.tm_year > 9999 - 1900) {
    return "";
  }
  char text[16];
  if (std::strftime(text, sizeof text, "%Y-%m-%d", &utc) != 10) return "";
  return text;
}

std::string RenderLeaderboardPage(const Leaderboard& board, bool playServed) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<meta name=\"description\" content=\"The best scores of Brinebash, an arcade game of "
      "shoving boarders off a ship's deck: every game on the board replayed and checked by the "
      "score server, of all time and of the last seven days.\">\n"
      "<title>Brinebash leaderboard</title>\n<link rel=\"stylesheet\" href=\"";
  html += kLeaderboardStylePath;
  html += "\"></head>\n<body><main>\n<h1>Brinebash leaderboard</h1>\n<p class=\"total\" id=\"total\">";
  // The total counts every stored score, the old unverified submissions too;
  // the boards list only games the server has replayed, so the line says so.
  const std::string scores = std::to_string(board.total) + (board.total == 1 ? " score" : " scores");
  if (board.total == 0) {
    html += "No scores on record yet.";
  } else if (board.allTime.empty()) {
    html += scores + " on record, none of them a game the server has replayed: the boards list "
                     "only those.";
  } else {
    html += scores + " on record; the boards list the games the server has replayed.";
  }
  html += "</p>\n";
  if (playServed) html += "<p class=\"play\"><a href=\"/play/\">Play Brinebash in your browser</a></p>\n";
  html += "<div class=\"boards\">\n";
  AppendTable(html, "all-time", "Best of all time", board.allTime, playServed);
  AppendTable(html, "week", "Best of the last 7 days", board.week, playServed);
  html += "</div>\n</main></body></html>\n";
  return html;
}
