/*
 * Checks a screenshot of the world's best page by rendering each expected text with the game's
 * font and looking for it at its place: the title, one heading per board, and for both boards
 * every given row's rank with name, score and date, then the optional closing line. Every look
 * adds a finding to one report, so a missing row shows up by its board and number.
 */
#include "playthrough/support/world_best_screen.h"

#include "server/made_games.h"

namespace {
constexpr Rgba8 kCream{245, 230, 194, 255};
constexpr Rgba8 kGold{255, 222, 128, 255};
// Left edges of the two boards; a heading is centred 220 to the right of its edge, at 268 and 756.
constexpr double kColumnLeft[2] = {48, 536};
}  // namespace

ScreenReport WorldBestScreen(const Image& shot, const GamePictures& p,
                             const std::vector<WorldBestRow>& rows, const std::string& line) {
  ScreenReport report{"world's best page", {}};
  Look(report, "title, top centre at (512, 70)", shot, p.title, TopCentre(p.title, 512, 70));
  const char* heads[2] = {"This week", "All time"};
  for (int c = 0; c < 2; ++c) {
    const Image head = RenderText(p.fontPath, 24, heads[c], kGold);
    Look(report, std::string(heads[c]) + " heading", shot, head, TopCentre(head, kColumnLeft[c] + 220, 300));
    for (size_t i = 0; i < rows.size(); ++i) {
      const Rgba8 colour = rows[i].own ? kGold : kCream;
      // Rows start at 342 and step 29, so the third row (i = 2) has its top at 400.
      const double top = 342 + 29 * double(i);
      const std::string where = std::string(heads[c]) + " row " + std::to_string(i + 1);
      const Image name = RenderText(p.fontPath, 19, std::to_string(i + 1) + "  " + rows[i].name, colour);
      Look(report, where + " name", shot, name, TopLeft(kColumnLeft[c] + 14, top));
      const Image score = RenderText(p.fontPath, 19, std::to_string(rows[i].score), colour);
      // Scores are right-aligned to end at the edge plus 318, e.g. at 366 on the first board.
      Look(report, where + " score", shot, score, TopLeft(kColumnLeft[c] + 318 - score.width, top));
      const Image date = RenderText(p.fontPath, 19, TodayUtc(), colour);
      Look(report, where + " date", shot, date, TopLeft(kColumnLeft[c] + 334, top));
    }
  }
  if (!line.empty()) {
    const Image said = RenderText(p.fontPath, 19, line, kCream);
    Look(report, "the line \"" + line + "\"", shot, said, TopCentre(said, 512, 650));
  }
  return report;
}
