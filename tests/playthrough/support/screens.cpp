/*
 * Screen checks for the play-throughs. Each *Screen function predicts where the game draws its
 * pictures, numbers and text on one screen, and turns each prediction into a Finding. Look makes a
 * Finding by matching opaque pixels, and the translucent deck digits are matched by correlation
 * instead. GamePictures loads every picture once from the game's Resource folder, renders text
 * with the game's font, and records whatever it cannot read. A ScreenReport passes only when it
 * has findings and every one is placed. WaitForScreen takes a new screenshot every 100 ms until
 * one passes or the time runs out.
 */
#include "playthrough/support/screens.h"

#include <cmath>
#include <cstdio>

#include "playthrough/support/process.h"
#include "playthrough/support/x_session.h"

namespace {

// Centres of the thirds of a 1024-wide screen: 341.33 and 682.67, shown as 341.3 and 682.7 in the
// descriptions.
constexpr double kLeftColumn = 1024.0 / 3.0;
constexpr double kRightColumn = 2048.0 / 3.0;

void Load(GamePictures& p, Image& image, const std::string& name) {
  image = LoadPicture(p.resourceFolder + "/" + name);
  // A picture that fails to load stays empty, and its name is recorded for SetUp to report.
  if (image.Empty()) p.missing.push_back(name);
}

void LookForNumber(ScreenReport& report, const std::string& what, const Image& shot,
                   const Image digits[10], int pitch, int value, double x, double y, bool centred) {
  int k = 0;
  // Each digit gets its own finding, numbered from the left starting at 0.
  for (const auto& [digit, at] : NumberLayout(digits, pitch, value, x, y, centred)) {
    Look(report, what + " digit " + std::to_string(k++) + " of " + std::to_string(value), shot,
         *digit, at);
  }
}

}  // namespace

void Look(ScreenReport& report, const std::string& what, const Image& shot, const Image& picture,
          Placement at) {
  Finding f;
  f.what = what;
  f.match = MatchOpaque(shot, picture, at);
  // Uses the default limits: within 1 pixel and at most 12 per channel.
  f.placed = IsPlaced(f.match);
  report.findings.push_back(f);
}

GamePictures::GamePictures(const std::string& root)
    : resourceFolder(root + "/Resource"), fontPath(resourceFolder + "/LiberationSans-Bold.ttf") {
  Load(*this, title, "title.png");
  Load(*this, credits, "credit.png");
  const char* items[4] = {"menu_play", "menu_tutorial", "menu_stats", "menu_quit"};
  // The local `items` hides the member array, hence `this->items`.
  for (int i = 0; i < 4; ++i) Load(*this, this->items[i], std::string("menu/") + items[i] + ".png");
  Load(*this, selectionBar, "menu/menuselect.png");
  Load(*this, bestLabel, "high.png");
  Load(*this, killsLabel, "kills.png");
  Load(*this, flatFigures[0], "spriteflat_pirate.png");
  Load(*this, flatFigures[1], "spriteflat_captain.png");
  Load(*this, nameLabel, "unamelabel.png");
  Load(*this, nameHint, "unamechange.png");
  Load(*this, paused, "paused.png");
  Load(*this, gameOverTitle, "gameover.png");
  Load(*this, scoreLabel, "score.png");
  Load(*this, newBestBadge, "hscore_new.png");
  for (int d = 0; d < 10; ++d) {
    Load(*this, bigDigits[d], "overnum/" + std::to_string(d) + ".png");
    Load(*this, deckDigits[d], "num/" + std::to_string(d) + ".png");
  }
  for (int i = 0; i < 7; ++i) Load(*this, tutorialPages[i], "tut/tutorial" + std::to_string(i + 1) + ".png");
  // Rendering one letter tests the font; an empty result records the font's path as missing.
  if (Text("x", Rgba8{255, 255, 255, 255}).Empty()) missing.push_back(fontPath);
}

Image GamePictures::Text(const std::string& text, Rgba8 colour) const {
  // All text made here uses size 30; the verified label renders its own size.
  return RenderText(fontPath, 30, text, colour);
}

bool ScreenReport::Ok() const {
  // An empty report never passes, so a check that looks at nothing cannot succeed.
  if (findings.empty()) return false;
  for (const Finding& f : findings)
    if (!f.placed) return false;
  return true;
}

std::string ScreenReport::Describe() const {
  std::string text = screen + ":";
  for (const Finding& f : findings) {
    text += std::string("\n  ") + (f.placed ? "found   " : "MISSING ") + f.what + ": " + f.match.Describe();
  }
  return text;
}

std::vector<std::pair<const Image*, Placement>> NumberLayout(const Image digits[10], int pitch,
                                                            int value, double x, double y,
                                                            bool centred) {
  int n = 1;
  // Counts decimal digits, e.g. 305 gives n = 3 and 0 gives 1.
  for (int v = value; v >= 10; v /= 10) ++n;
  // The width of digit 0 stands for every digit when placing them.
  const double w0 = digits[0].width;
  std::vector<std::pair<const Image*, Placement>> layout;
  int rest = value;
  for (int i = n - 1; i >= 0; --i) {
    int place = 1;
    for (int j = 0; j < i; ++j) place *= 10;
    // place is 10^i; for 305, i = 2 gives digit 3 and rest 5, i = 1 gives 0, and i = 0 gives 5.
    const int digit = rest / place;
    rest %= place;
    const int k = n - 1 - i;  // from the left
    // Centred digits are offset by k·pitch − pitch·(n − 0.5)/2, rounded to float precision; for
    // pitch 48 and n = 2, the offsets are −36 and +12. Each picture's left edge then moves left by
    // however much digit 0 is wider than the pitch.
    const double X = centred ? x + double(float(double(k) * pitch - double(pitch) * (n - 0.5) * 0.5))
                             : x + double(k) * pitch;
    layout.push_back({&digits[digit], TopLeft(X - (w0 - pitch), y)});
  }
  return layout;
}

Image RankText(const GamePictures& pictures, int percent) {
  // The rank line is light grey with alpha 220 and is matched in that colour.
  return pictures.Text("Top " + std::to_string(percent) + "% of all scores!", Rgba8{220, 220, 220, 220});
}

ScreenReport NamePromptScreen(const Image& shot, const GamePictures& p, const std::string& typed) {
  ScreenReport report{"name prompt", {}};
  const Image prompt = p.Text("Enter your name for highscores:", Rgba8{180, 180, 180, 180});
  Look(report, "prompt centred on (512, 324)", shot, prompt, Centre(prompt, 512, 324));
  // Without typed text, only the prompt is checked.
  if (!typed.empty()) {
    const Image name = p.Text(typed, Rgba8{255, 255, 255, 255});
    Look(report, "typed name \"" + typed + "\" centred on (512, 384)", shot, name, Centre(name, 512, 384));
  }
  return report;
}

ScreenReport TitleMenuScreen(const Image& shot, const GamePictures& p, int selected) {
  ScreenReport report{"title menu", {}};
  Look(report, "title, top centre at (512, 70)", shot, p.title, TopCentre(p.title, 512, 70));
  const char* names[4] = {"Play", "Tutorial", "Stats", "Quit"};
  for (int i = 0; i < 4; ++i) {
    // Menu rows are 40 px apart from y 360 (360, 400, 440, 480), and the selection bar sits on the
    // selected row.
    const int y = 360 + 40 * i;
    Look(report, std::string("item ") + names[i] + ", top centre at (512, " + std::to_string(y) + ")",
         shot, p.items[i], TopCentre(p.items[i], 512, y));
  }
  Look(report, "selection bar, top centre at (512, " + std::to_string(360 + 40 * selected) + ")",
       shot, p.selectionBar, TopCentre(p.selectionBar, 512, 360 + 40 * selected));
  Look(report, "credits, bottom centre at (512, 738)", shot, p.credits, BottomCentre(p.credits, 512, 738));
  return report;
}

ScreenReport StatsScreen(const Image& shot, const GamePictures& p, int best, int pirates,
                         int captains, const std::string& name, std::optional<int> rankPercent) {
  ScreenReport report{"statistics page", {}};
  Look(report, "title, top centre at (512, 70)", shot, p.title, TopCentre(p.title, 512, 70));
  Look(report, "best label, top centre at (341.3, 360)", shot, p.bestLabel,
       TopCentre(p.bestLabel, kLeftColumn, 360));
  LookForNumber(report, "best score", shot, p.bigDigits, 48, best, kLeftColumn, 410, true);
  if (rankPercent) {
    const Image rank = RankText(p, *rankPercent);
    Look(report, "rank text \"Top " + std::to_string(*rankPercent) + "%\" at 0.6 centred on (341.3, 485)",
         shot, rank, ScaledCentre(rank, kLeftColumn, 485, 0.6));
  }
  Look(report, "kills label, top centre at (682.7, 330)", shot, p.killsLabel,
       TopCentre(p.killsLabel, kRightColumn, 330));
  const int counts[2] = {pirates, captains};
  for (int k = 0; k < 2; ++k) {
    // Rows at 420 and 480: each figure's right edge is 10 px left of the column and each count
    // starts 10 px right of it. Digits are raised by half of digit 0's height, in integer
    // division, to centre them on the row.
    const double rowY = 420 + 60 * k;
    Look(report, std::string(k == 0 ? "pirate" : "captain") + " figure, right edge at (672.7, " +
                     std::to_string(int(rowY)) + ")",
         shot, p.flatFigures[k], RightEdgeMiddle(p.flatFigures[k], kRightColumn - 10, rowY));
    LookForNumber(report, k == 0 ? "pirates sent overboard" : "captains sent overboard", shot,
                  p.bigDigits, 48, counts[k], kRightColumn + 10, rowY - p.bigDigits[0].height / 2, false);
  }
  Look(report, "name label, top centre at (512, 600)", shot, p.nameLabel, TopCentre(p.nameLabel, 512, 600));
  const Image nameText = p.Text(name, Rgba8{220, 220, 220, 220});
  Look(report, "name \"" + name + "\", top centre at (512, 630)", shot, nameText,
       TopCentre(nameText, 512, 630));
  Look(report, "name-change hint, top centre at (512, 660)", shot, p.nameHint,
       TopCentre(p.nameHint, 512, 660));
  return report;
}

ScreenReport VerifiedBestScreen(const Image& shot, const GamePictures& p) {
  ScreenReport report{"statistics page, verified best", {}};
  // The hints' size: 19 points.
  const Image label = RenderText(p.fontPath, 19, "Verified by the score server", Rgba8{220, 220, 220, 220});
  Look(report, "verified label, top centre at (341.3, 510)", shot, label, TopCentre(label, kLeftColumn, 510));
  return report;
}

ScreenReport DeckScreen(const Image& shot, const GamePictures& p, int score) {
  ScreenReport report{"deck", {}};
  int k = 0;
  // Deck digits are 38 apart, centred on x 512 at y 128.
  for (const auto& [digit, at] : NumberLayout(p.deckDigits, 38, score, 512, 128, true)) {
    // Translucent digits over the planks: the expected digit must correlate
    // well with the screen there, and clearly better than any other digit.
    Finding f;
    f.match = MatchByCorrelation(shot, *digit, at);
    double runnerUp = 1e9;
    int runnerUpDigit = -1;
    for (int d = 0; d < 10; ++d) {
      // Pointer comparison skips the expected digit itself.
      if (&p.deckDigits[d] == digit) continue;
      // The other digits are tried only within 1 pixel of the same predicted place.
      const double error = MatchByCorrelation(shot, p.deckDigits[d], at, 1).error;
      if (error < runnerUp) {
        runnerUp = error;
        runnerUpDigit = d;
      }
    }
    // Placed within 1 px with error at most 0.2 (a correlation of at least 0.8), and at least 0.05
    // better than every other digit; for example, an error of 0.10 passes only when the next best
    // digit's error is at least 0.15.
    f.placed = IsPlaced(f.match, 1, 0.2) && f.match.error + 0.05 <= runnerUp;
    char next[80];
    std::snprintf(next, sizeof next, "; next best digit %d with %.2f", runnerUpDigit, runnerUp);
    f.what = "score digit " + std::to_string(k++) + " of " + std::to_string(score) +
             " on the deck about x 512 at y 128 (difference is 1 - correlation" + next + ")";
    report.findings.push_back(f);
  }
  return report;
}

ScreenReport PauseScreen(const Image& shot, const GamePictures& p) {
  ScreenReport report{"pause overlay", {}};
  // ExactCentre keeps fractional halves, unlike Centre.
  Look(report, "pause picture centred on (512, 384)", shot, p.paused, ExactCentre(p.paused, 512, 384));
  return report;
}

ScreenReport TutorialScreen(const Image& shot, const GamePictures& p, int page) {
  ScreenReport report{"tutorial", {}};
  Look(report, "tutorial page " + std::to_string(page + 1) + ", top left at (0, 165)", shot,
       p.tutorialPages[page], TopLeft(0, 165));
  return report;
}

ScreenReport GameOverScreen(const Image& shot, const GamePictures& p, int score, int best,
                            bool newBest, std::optional<int> rankPercent) {
  ScreenReport report{"game-over screen", {}};
  Look(report, "title centred on (512, 200)", shot, p.gameOverTitle, Centre(p.gameOverTitle, 512, 200));
  Look(report, "score label centred on (512, 350)", shot, p.scoreLabel, Centre(p.scoreLabel, 512, 350));
  LookForNumber(report, "score", shot, p.bigDigits, 48, score, 512, 370, true);
  Look(report, "best label centred on (512, 480)", shot, p.bestLabel, Centre(p.bestLabel, 512, 480));
  LookForNumber(report, "best score", shot, p.bigDigits, 48, best, 512, 500, true);
  Finding badge;
  badge.what = std::string("new-best badge, left edge at (587, 480), ") + (newBest ? "shown" : "not shown");
  badge.match = MatchOpaque(shot, p.newBestBadge, LeftEdgeMiddle(p.newBestBadge, 587, 480));
  // The badge finding passes when being found agrees with `newBest`, so a badge found where none
  // belongs fails the screen.
  badge.placed = IsPlaced(badge.match) == newBest;
  report.findings.push_back(badge);
  if (rankPercent) {
    const Image rank = RankText(p, *rankPercent);
    Look(report, "rank text \"Top " + std::to_string(*rankPercent) + "%\" at 0.6 centred on (512, 575)",
         shot, rank, ScaledCentre(rank, 512, 575, 0.6));
  }
  return report;
}

ScreenReport WaitForScreen(XSession& x, const std::function<ScreenReport(const Image&)>& check,
                           double seconds, Image* lastShot) {
  const double end = NowSeconds() + seconds;
  ScreenReport report;
  Image shot;
  // do-while takes at least one screenshot, even with no time given.
  do {
    shot = x.Screenshot();
    report = check(shot);
    if (report.Ok()) break;
    SleepSeconds(0.1);
  } while (NowSeconds() < end);
  // The caller gets the screenshot that passed, or the last one that failed.
  if (lastShot) *lastShot = shot;
  return report;
}
