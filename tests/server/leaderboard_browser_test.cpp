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

  // The served page with its style sheet, laid out in a frame as wide as
  // the phone and measured by a script of the test's own: nothing in it may
  // be wider than the frame. (A headless window is never narrower than 500
  // pixels, a frame can be.)
  std::string page = HttpGet(std::stoi(url.substr(17)), "/").body;
  page.insert(page.find("<head>") + 6, "<base href=\"" + url + "\">");
  std::ofstream(dir.File("measure.html"))
      << "<!DOCTYPE html><html><body><iframe id=\"f\" style=\"width:390px;height:844px;border:0\">"
         "</iframe><script>"
         "const f = document.getElementById('f');"
         "f.onload = () => {"
         "  const d = f.contentDocument;"
         "  let widest = d.documentElement.scrollWidth;"
         "  for (const t of d.querySelectorAll('table'))"
         "    widest = Math.max(widest, Math.ceil(t.getBoundingClientRect().right));"
         "  document.body.setAttribute('data-fit', widest + ' in ' + d.documentElement.clientWidth);"
         "};"
         "f.srcdoc = "
      << nlohmann::json(page).dump() << ";</script></body></html>";
  std::string dom;
  ASSERT_TRUE(RunHeadlessChromium({"--window-size=1280,800", "--dump-dom",
                                   "file://" + dir.File("measure.html")},
                                  &dom));
  std::smatch fit;
  ASSERT_TRUE(std::regex_search(dom, fit, std::regex("data-fit=\"([0-9]+) in ([0-9]+)\"")))
      << dom;
  EXPECT_EQ(fit[2], "390");
  EXPECT_LE(std::stoi(fit[1]), 390) << "the page is wider than a phone";
}

}  // namespace
