// The leaderboard page in a real browser: headless Chromium against the real
// server with known scores. Reads the rendered rows back from the DOM, and
// takes screenshots at a desktop and a phone width.

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sqlite3.h>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "server/headless_chromium.h"
#include "server/leaderboard_page.h"
#include "server/scored_process.h"
#include "server/server_test_support.h"

namespace {

struct Row {
  std::string name;
  std::string score;
  bool operator==(const Row&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Row& row) {
  return out << "{" << row.name << ", " << row.score << "}";
}

// Text as the DOM serializer writes it, turned back into the text itself.
std::string Unescape(std::string text) {
  for (const auto& [entity, plain] : {std::pair{"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""},
                                      {"&#39;", "'"}, {"&nbsp;", " "}, {"&amp;", "&"}}) {
    for (size_t at = text.find(entity); at != std::string::npos; at = text.find(entity, at))
      text.replace(at, std::string(entity).size(), plain), at += std::string(plain).size();
  }
  return text;
}

// The rows of the table in the section with the id, in their order.
std::vector<Row> RowsOf(const std::string& dom, const std::string& section) {
  const size_t start = dom.find("<section id=\"" + section + "\"");
  const size_t end = dom.find("</section>", start);
  if (start == std::string::npos || end == std::string::npos) return {};
  const std::string part = dom.substr(start, end - start);
  static const std::regex row(
      "<td class=\"name\">([^<]*)</td><td class=\"score\">([0-9]+)</td>");
  std::vector<Row> rows;
  for (auto it = std::sregex_iterator(part.begin(), part.end(), row); it != std::sregex_iterator();
       ++it)
    rows.push_back({Unescape((*it)[1]), (*it)[2]});
  return rows;
}

// Width, height and number of distinct colours of a picture (ImageMagick).
std::vector<long> PictureFacts(const std::string& path) {
  std::vector<long> facts;
  FILE* pipe = popen(("identify -format '%w %h %k' " + path + " 2>/dev/null").c_str(), "r");
  if (!pipe) return facts;
  long value;
  while (fscanf(pipe, "%ld", &value) == 1) facts.push_back(value);
  pclose(pipe);
  return facts;
}

// The served page with its style sheet, laid out in frames of the widths
// (a headless window is never narrower than 500 pixels, a frame can be) and
// measured there by `measure`, a script body that sees the frame's document
// as `d` and returns a text. The texts of all frames, each ended by ";".
std::string LaidOutInFrames(const TempDir& dir, const std::string& url,
                            const std::vector<int>& widths, const std::string& measure) {
  std::string page = HttpGet(std::stoi(url.substr(17)), "/").body;
  page.insert(page.find("<head>") + 6, "<base href=\"" + url + "\">");
  std::ofstream html(dir.File("measure.html"));
  html << "<!DOCTYPE html><html><body><script>"
          "const measure = d => {" << measure << "};"
          "const page = " << nlohmann::json(page).dump() << ";"
          "const widths = " << nlohmann::json(widths).dump() << ";"
          "let left = widths.length; const found = [];"
          "widths.forEach((w, i) => {"
          "  const f = document.createElement('iframe');"
          "  f.style = 'border:0;height:900px;width:' + w + 'px';"
          "  f.onload = () => {"
          "    found[i] = measure(f.contentDocument) + ';';"
          "    if (--left === 0) document.body.setAttribute('data-found', found.join(''));"
          "  };"
          "  f.srcdoc = page;"  // before it is in the page, so the first load is the page's
          "  document.body.appendChild(f);"
          "});</script></body></html>";
  html.close();
  std::string dom;
  if (!RunHeadlessChromium({"--window-size=1280,800", "--dump-dom", "file://" + dir.File("measure.html")},
                           &dom)) {
    return "chromium failed: " + dom;
  }
  std::smatch found;
  if (!std::regex_search(dom, found, std::regex("data-found=\"([^\"]*)\""))) return "no result: " + dom;
  return Unescape(found[1]);
}

// How wide the widest thing in the page is, and the page's own width.
const char* const kWidest =
    "let widest = d.documentElement.scrollWidth;"
    "for (const t of d.querySelectorAll('table'))"
    "  widest = Math.max(widest, Math.ceil(t.getBoundingClientRect().right));"
    "return widest + ' in ' + d.documentElement.clientWidth;";

// The score and date cells whose text runs out of the cell or onto a second line.
const char* const kCellsOutOfLine =
    "const bad = [];"
    "for (const td of d.querySelectorAll('td.score, td.date')) {"
    "  const r = d.createRange(); r.selectNodeContents(td);"
    "  const lines = new Set([...r.getClientRects()].map(x => Math.round(x.top))).size;"
    "  const text = r.getBoundingClientRect(), cell = td.getBoundingClientRect();"
    "  if (lines > 1 || text.left < cell.left - 0.5 || text.right > cell.right + 0.5)"
    "    bad.push(td.textContent);"
    "}"
    "return d.documentElement.clientWidth + ': ' + bad.join(' ');";

// The name cells whose text takes more lines than `most`, with their line count.
std::string NamesOnMoreLinesThan(int most) {
  return "const bad = [];"
         "for (const td of d.querySelectorAll('td.name')) {"
         "  const r = d.createRange(); r.selectNodeContents(td);"
         "  const lines = new Set([...r.getClientRects()].map(x => Math.round(x.top))).size;"
         "  if (lines > " + std::to_string(most) + ") bad.push(td.textContent + ' (' + lines + ')');"
         "}"
         "return d.documentElement.clientWidth + ': ' + bad.join(' ');";
}

class LeaderboardBrowserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (FindChromium().empty()) GTEST_SKIP() << "chromium is not installed (tools/install-deps test)";
    std::ofstream(dir.File("scores.txt")) << "300 <b>&\"'\n"
                                             "250 two  spaces\n"
                                             "250 later tie\n"
                                             "90 WWWWWWWWWWWWWWWW\n"
                                             "7 a+b=c #d %20\n";
    ScoredProcess import({"--db", dir.File("scores.db"), "--import", dir.File("scores.txt")});
    ASSERT_EQ(import.Wait(), 0) << import.Text();
    // A score from a month ago: the best of all time, not of the week.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(dir.File("scores.db").c_str(), &db), SQLITE_OK);
    const std::string old = "INSERT INTO scores (game, name, score, submitted_at) VALUES "
                            "('brinebash', 'old salt', 999, " +
                            std::to_string(std::time(nullptr) - 30 * 86400) + ")";
    EXPECT_EQ(sqlite3_exec(db, old.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
    // The board shows verified games only: these stand for such.
    EXPECT_EQ(sqlite3_exec(db, "UPDATE scores SET verified = 1", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);

    server = std::make_unique<ScoredProcess>(
        std::vector<std::string>{"--port", "0", "--db", dir.File("scores.db")});
    const int port = server->WaitUntilListening();
    ASSERT_GT(port, 0) << server->Text();
    url = "http://127.0.0.1:" + std::to_string(port) + "/";
  }

  TempDir dir;
  std::unique_ptr<ScoredProcess> server;
  std::string url;
};

TEST_F(LeaderboardBrowserTest, ShowsTheRowsInOrderWithNamesAsTyped) {
  std::string dom;
  ASSERT_TRUE(RunHeadlessChromium({"--dump-dom", url + "leaderboard"}, &dom)) << dom;
  const std::vector<Row> week = {{"<b>&\"'", "300"},
                                 {"two  spaces", "250"},
                                 {"later tie", "250"},
                                 {"WWWWWWWWWWWWWWWW", "90"},
                                 {"a+b=c #d %20", "7"}};
  std::vector<Row> allTime = week;
  allTime.insert(allTime.begin(), {"old salt", "999"});
  EXPECT_EQ(RowsOf(dom, "all-time"), allTime) << dom;
  EXPECT_EQ(RowsOf(dom, "week"), week) << dom;
  EXPECT_NE(dom.find("6 scores on record"), std::string::npos) << dom;
  // The name is text: no element came of it.
  EXPECT_EQ(dom.find("<b>"), std::string::npos) << dom;
}

TEST_F(LeaderboardBrowserTest, ScreenshotsAreDrawnAndTheTableFitsAPhone) {
  const std::string shots = BRINEBASH_SCREENSHOT_DIR;
  std::filesystem::create_directories(shots);
  for (const auto& [width, height] : {std::pair{1280, 800}, {390, 844}}) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string path = shots + "/leaderboard-" + size + ".png";
    std::filesystem::remove(path);
    std::string ignored;
    ASSERT_TRUE(RunHeadlessChromium({"--window-size=" + std::to_string(width) + "," +
                                         std::to_string(height),
                                     "--screenshot=" + path, url},
                                    &ignored));
    // Drawn, at the size asked, and not one flat colour.
    const std::vector<long> facts = PictureFacts(path);
    ASSERT_EQ(facts.size(), 3u) << path;
    EXPECT_EQ(facts[0], width);
    EXPECT_EQ(facts[1], height);
    EXPECT_GT(facts[2], 50) << "hardly any colours: " << path;
  }

  // Nothing in the page may be wider than the phone.
  const std::string fit = LaidOutInFrames(dir, url, {390}, kWidest);
  std::smatch found;
  ASSERT_TRUE(std::regex_search(fit, found, std::regex("^([0-9]+) in ([0-9]+);$"))) << fit;
  EXPECT_EQ(found[2], "390");
  EXPECT_LE(std::stoi(found[1]), 390) << "the page is wider than a phone";
}

}  // namespace

namespace {

// The widest values a row can hold, and rows as a hand-edited database may.
TEST(LeaderboardBrowser, TenDigitScoresAndDatesKeepToTheirColumnsAtEveryWidth) {
  if (FindChromium().empty()) GTEST_SKIP() << "chromium is not installed (tools/install-deps test)";
  TempDir dir;
  std::ofstream(dir.File("scores.txt")) << "2147483647 WWWWWWWWWWWWWWWW\n"
                                           "1999999999 mmmmmmmmmmmmmmmm\n"
                                           "1000000000 short\n";
  ScoredProcess import({"--db", dir.File("scores.db"), "--import", dir.File("scores.txt")});
  ASSERT_EQ(import.Wait(), 0) << import.Text();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(dir.File("scores.db").c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db,
                         "INSERT INTO scores (game, name, score, submitted_at) VALUES "
                         "('brinebash', '                ', 1500000000, 1797400000),"
                         "('brinebash', char(9) || char(10), 1450000000, 1797400000),"
                         "('brinebash', 'far future', 1400000000, 36028797018963968),"
                         "('brinebash', 'past all years', 1300000000, 9000000000000000000)",
                         nullptr, nullptr, nullptr),
            SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, "UPDATE scores SET verified = 1", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);
  ScoredProcess server({"--port", "0", "--db", dir.File("scores.db")});
  const int port = server.WaitUntilListening();
  ASSERT_GT(port, 0) << server.Text();
  const std::string url = "http://127.0.0.1:" + std::to_string(port) + "/";

  const std::vector<int> widths = {390, 1024, 1280, 1366, 1920};
  EXPECT_EQ(LaidOutInFrames(dir, url, widths, kCellsOutOfLine), "390: ;1024: ;1280: ;1366: ;1920: ;");
  // Sixteen of the widest letters: on one line from a small laptop's width
  // up, on two at most on a phone.
  EXPECT_EQ(LaidOutInFrames(dir, url, {1024, 1280, 1366, 1920}, NamesOnMoreLinesThan(1)),
            "1024: ;1280: ;1366: ;1920: ;");
  EXPECT_EQ(LaidOutInFrames(dir, url, {390}, NamesOnMoreLinesThan(2)), "390: ;");
  const std::string page = HttpGet(port, "/").body;
  EXPECT_NE(page.find(std::string(">") + kUnknownDate + "<"), std::string::npos) << page;
  // Both the name of spaces and the one of a tab and a line feed.
  const std::string blank = std::string(">") + kBlankName + "<";
  const std::string allTime = page.substr(page.find("id=\"all-time\""));
  const size_t firstBlank = allTime.find(blank);
  ASSERT_NE(firstBlank, std::string::npos) << page;
  EXPECT_LT(allTime.find(blank, firstBlank + 1), allTime.find("</section>")) << page;
  // Such a name is never taken from a player.
  EXPECT_EQ(HttpGet(port, SubmitTarget(std::string(16, ' '), 5)).status, 400);
  const HttpAnswer top = HttpGet(port, "/api/top");
  EXPECT_EQ(top.status, 200) << top.body;
  const size_t farFuture = top.body.find("\"name\":\"far future\"");
  ASSERT_NE(farFuture, std::string::npos) << top.body;
  const size_t entry = top.body.rfind('{', farFuture);
  EXPECT_NE(top.body.substr(entry, farFuture - entry).find("\"date\":null,"), std::string::npos) << top.body;

  const std::string shots = BRINEBASH_SCREENSHOT_DIR;
  std::filesystem::create_directories(shots);
  for (const int width : widths) {
    const std::string path = shots + "/leaderboard-wide-values-" + std::to_string(width) + ".png";
    std::string ignored;
    EXPECT_TRUE(RunHeadlessChromium(
        {"--window-size=" + std::to_string(width) + ",900", "--screenshot=" + path, url}, &ignored));
    const std::vector<long> facts = PictureFacts(path);
    ASSERT_EQ(facts.size(), 3u) << path;
    EXPECT_EQ(facts[0], width) << path;
  }
}

}  // namespace
