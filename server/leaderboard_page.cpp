#include "server/leaderboard_page.h"

#include <ctime>
#include <vector>

#include "server/leaderboard_cache.h"

const char* const kLeaderboardStylePath = "/leaderboard.css";
const char* const kUnknownDate = "unknown";
const char* const kBlankName = "(no name)";

namespace {

const char kStyle[] = R"(:root { color-scheme: light; }
* { box-sizing: border-box; }
body {
  margin: 0; padding: 1rem; font: 16px/1.4 "Liberation Sans", Arial, sans-serif;
  background: #0d3b57; color: #f3ead7;
}
main { max-width: 60rem; margin: 0 auto; }
h1 { margin: 0 0 .25rem; font-size: 2rem; letter-spacing: .04em; color: #ffd27a; }
.total { margin: 0 0 1.5rem; color: #bcd3de; }
.boards { display: flex; flex-wrap: wrap; gap: 1.5rem; }
section { flex: 1 1 22rem; min-width: 0; background: #164e6f; border-radius: .5rem; padding: .75rem; }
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
@media (max-width: 30rem) {
  body { padding: .5rem; font-size: 14px; }
  h1 { font-size: 1.5rem; }
  section { padding: .4rem; }
  .rank { width: 2.2rem; }
  col.score, col.date { width: calc(10ch + .8rem); }
  col.replay { width: 4.2rem; }
  th, td { padding: .3rem; }
}
)";

// A link that downloads the game's replay and one that plays it in the
// browser build (served at /play/). The id is a number: nothing to escape.
std::string ReplayLinks(int64_t id) {
  const std::string n = std::to_string(id);
  return "<a href=\"/api/v1/replays/" + n + "\" download=\"brinebash-replay-" + n +
         "\">file</a><a href=\"/play/#watch=" + n + "\">watch</a>";
}

void AppendTable(std::string& html, const char* id, const char* title,
                 const std::vector<TopScore>& rows) {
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
    const bool blank = row.name.find_first_not_of(' ') == std::string::npos;
    const std::string date = UtcDate(row.submittedAt);
    html += "<tr><td class=\"rank\">" + std::to_string(++rank) + "</td><td class=\"name" +
            (blank ? std::string(" placeholder\">") + kBlankName : "\">" + EscapeHtml(row.name)) +
            "</td><td class=\"score\">" + std::to_string(row.score) + "</td><td class=\"date" +
            (date.empty() ? std::string(" placeholder\">") + kUnknownDate : "\">" + date) +
            "</td><td class=\"replay\">" + ReplayLinks(row.id) + "</td></tr>\n";
  }
  html += "</tbody></table></section>\n";
}

}  // namespace

std::string_view LeaderboardStyle() { return {kStyle, sizeof kStyle - 1}; }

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

std::string RenderLeaderboardPage(const Leaderboard& board) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">\n"
      "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
      "<title>Brinebash leaderboard</title>\n<link rel=\"stylesheet\" href=\"";
  html += kLeaderboardStylePath;
  html += "\"></head>\n<body><main>\n<h1>Brinebash leaderboard</h1>\n<p class=\"total\" id=\"total\">";
  html += std::to_string(board.total) + (board.total == 1 ? " score" : " scores") +
          " on record.</p>\n<div class=\"boards\">\n";
  AppendTable(html, "all-time", "Best of all time", board.allTime);
  AppendTable(html, "week", "Best of the last 7 days", board.week);
  html += "</div>\n</main></body></html>\n";
  return html;
}
