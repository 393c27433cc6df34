#include "web/deck_player.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "web/devtools_browser.h"

namespace {

using Clock = std::chrono::steady_clock;

// The deck's open sides; a figure past them falls.
constexpr double kLeftSide = 150, kRightSide = 873;
// How far from a boarder the player stands while it comes on.
constexpr double kGap = 60;
// Where the player waits for a boarder on each side: far enough out that a
// shove sends the boarder over (a pirate slides about 320 pixels, a captain
// about 160), and far enough in that a boarder's shove (about 200 pixels)
// does not throw the player over.
constexpr double kPirateStation = 420, kCaptainStation = 320;
constexpr double kNearestStation = 300;
// The player's shove reaches 55 pixels about half a second after the
// click; a boarder walks about 60 pixels in that time, and the screenshot
// the player sees is already a little old.
constexpr double kShoveFrom = 125;
// A shove lasts about half a second; a click before it ends is lost.
constexpr auto kShoveTime = std::chrono::milliseconds(560);

double Clamp(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }

}  // namespace

void DeckPlayer::Hold(Key key, bool down) {
  // Pressed once and held, as a person holds a key: a key-down sent again at
  // every look would count as a new press in menus.
  if (held[key] == down) return;
  held[key] = down;
  static constexpr const char* kNames[kKeys][2] = {{"w", "KeyW"}, {"a", "KeyA"}, {"s", "KeyS"}, {"d", "KeyD"}};
  const int code = std::toupper(kNames[key][0][0]);
  if (down)
    browser.KeyDown(kNames[key][0], kNames[key][1], code, kNames[key][0]);
  else
    browser.KeyUp(kNames[key][0], kNames[key][1], code);
}

void DeckPlayer::Walk(double dx, double dy) {
  const double length = std::hypot(dx, dy);
  if (length < 8) {  // there, near enough
    LetGo();
    return;
  }
  // Keys give eight directions; a direction within about 22 degrees of an
  // axis is walked along that axis.
  const double ux = length > 0 ? dx / length : 0, uy = length > 0 ? dy / length : 0;
  Hold(kLeft, ux < -0.38);
  Hold(kRight, ux > 0.38);
  Hold(kUp, uy < -0.38);
  Hold(kDown, uy > 0.38);
}

void DeckPlayer::LetGo() {
  for (int k = 0; k < kKeys; ++k) Hold(Key(k), false);
}

void DeckPlayer::WalkOff() {
  browser.MoveMouse(20, 384);
  Walk(-1, 0);
}

DeckPlayer::Seen DeckPlayer::Step(const Image& shot, int scale) {
  const DeckFigure* me = nullptr;
  const DeckFigure* boarder = nullptr;
  const std::vector<DeckFigure> figures = FindDeckFigures(shot, scale);
  for (const DeckFigure& f : figures)
    if (f.kind == DeckFigure::kPlayer && (!me || f.pixels > me->pixels)) me = &f;
  if (!me || me->x < kLeftSide || me->x > kRightSide) {
    LetGo();
    return Seen::kNoPlayer;
  }
  double nearest = 1e9;
  // A boarder past a side where one stood close to it a look ago has gone
  // over (boarders swinging in on their ropes pass there too).
  bool past = false, atSide = false;
  for (const DeckFigure& f : figures) {
    if (f.kind == DeckFigure::kPlayer) continue;
    past |= (f.x < kLeftSide && f.x > kLeftSide - 60) || (f.x > kRightSide && f.x < kRightSide + 60);
    atSide |= (f.x >= kLeftSide && f.x < kLeftSide + 100) || (f.x <= kRightSide && f.x > kRightSide - 100);
    if (f.x < kLeftSide || f.x > kRightSide) continue;
    const double d = std::hypot(f.x - me->x, f.y - me->y);
    if (d < nearest) {
      nearest = d;
      boarder = &f;
    }
  }
  const bool overboard = past && boarderAtSide;
  boarderAtSide = atSide;
  if (!boarder) {
    // Nobody aboard: wait in the middle of the deck.
    browser.MoveMouse(512, 600);
    Walk(512 - me->x, 390 - me->y);
    return overboard ? Seen::kOverboard : Seen::kPlaying;
  }

  // The boarder goes over the side nearer to it: the player stands on its
  // inner side, level with it.
  const double side = boarder->x < 512 ? -1 : 1;
  const double station = boarder->kind == DeckFigure::kCaptain ? kCaptainStation : kPirateStation;
  const double standX = side < 0 ? Clamp(boarder->x + kGap, kNearestStation, station)
                                 : Clamp(boarder->x - kGap, 1024 - station, 1024 - kNearestStation);
  const double standY = Clamp(boarder->y, 170, 610);
  const double dx = boarder->x - me->x, dy = boarder->y - me->y;
  const bool outside = dx * side > 0;
  const bool level = std::abs(dy) <= 0.7 * std::abs(dx);
  browser.MoveMouse(boarder->x, boarder->y);

  const auto now = Clock::now();
  const bool shoving = now - lastShove < kShoveTime;
  if (outside && level && nearest <= kShoveFrom && !shoving) {
    browser.Click(boarder->x, boarder->y);
    lastShove = now;
    LetGo();
  } else if (shoving && outside) {
    LetGo();  // stand still while the shove lands
  } else if (!outside && nearest < 150) {
    // On its outer side: go round it, above or below, toward the middle.
    const double around = (boarder->y > 390 ? -1 : 1) * (std::abs(dy) < 90 ? 1 : 0);
    Walk(-side, around);
  } else {
    Walk(standX - me->x, standY - me->y);
  }
  return overboard ? Seen::kOverboard : Seen::kPlaying;
}
