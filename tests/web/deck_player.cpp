#include "web/deck_player.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "web/devtools_browser.h"

namespace {

using Clock = std::chrono::steady_clock;

// The deck's open sides; a figure past them falls.
constexpr double kLeftSide = 150, kRightSide = 873;
// The player keeps this far in from the sides: a boarder's shove throws it
// far, and the ship's roll moves the sides in.
constexpr double kSafeLeft = 250, kSafeRight = 774;
// How far from a boarder the player stands while it comes on.
constexpr double kGap = 60;
// Where the player waits for a boarder on each side: far enough out that a
// shove sends the boarder over (a pirate slides about 320 pixels, a captain
// about 160).
constexpr double kPirateStation = 420, kCaptainStation = 300;
// Walking speeds: the player's, a pirate's and a captain's.
constexpr double kPlayerSpeed = 150, kPirateSpeed = 120, kCaptainSpeed = 140;
// The shove takes effect 0.51 s after the click and reaches 55 pixels; a
// boarder coming on closes about 60 pixels in that time, and stops when it
// touches the player, about 35 pixels away.
constexpr double kShoveDelay = 0.51, kShoveReach = 55, kTouching = 35;
// A shove lasts about half a second; a click before it ends is lost.
constexpr auto kShoveTime = std::chrono::milliseconds(560);
// How long the player shoves a boarder that will not slide before it
// steps back.
constexpr auto kStuckTime = std::chrono::seconds(3);
// Frames older than this are not trusted further: the guess grows wild.
constexpr double kMostAge = 1.0;

double Clamp(double v, double lo, double hi) { return std::max(lo, std::min(hi, v)); }

}  // namespace

void DeckPlayer::Hold(Key key, bool down) {
  // Pressed once and held, as a person holds a key: a key-down sent again at
  // every look would count as a new press in menus.
  if (held[key] == down) return;
  held[key] = down;
  const double x = (held[kRight] ? 1 : 0) - (held[kLeft] ? 1 : 0), y = (held[kDown] ? 1 : 0) - (held[kUp] ? 1 : 0);
  const double length = std::hypot(x, y);
  walks.push_back({Clock::now(), length > 0 ? x / length : 0, length > 0 ? y / length : 0});
  // Two seconds of walking are enough to guess from a frame's age.
  while (walks.size() > 1 && Clock::now() - walks[1].since > std::chrono::seconds(2)) walks.erase(walks.begin());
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
  const double ux = dx / length, uy = dy / length;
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

DeckPlayer::Seen DeckPlayer::Step(const Image& shot, int scale, double age) {
  age = std::min(age, kMostAge);
  char note[200];
  const DeckFigure* me = nullptr;
  const std::vector<DeckFigure> figures = FindDeckFigures(shot, scale);
  for (const DeckFigure& f : figures)
    if (f.kind == DeckFigure::kPlayer && (!me || f.pixels > me->pixels)) me = &f;
  if (!me || me->x < kLeftSide || me->x > kRightSide) {
    LetGo();
    decision = "no player";
    return Seen::kNoPlayer;
  }
  // Where the player is by now: it walked as its keys were held since the
  // frame was drawn.
  double meX = me->x, meY = me->y;
  const Clock::time_point now = Clock::now();
  const Clock::time_point drawn = now - std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(age));
  for (size_t i = 0; i < walks.size(); ++i) {
    const Clock::time_point from = std::max(drawn, walks[i].since);
    const Clock::time_point to = i + 1 < walks.size() ? walks[i + 1].since : now;
    if (to <= from) continue;
    const double seconds = std::chrono::duration<double>(to - from).count();
    meX += walks[i].x * kPlayerSpeed * seconds;
    meY += walks[i].y * kPlayerSpeed * seconds;
  }
  meY = Clamp(meY, 140, 640);

  // A boarder past a side where one stood close to it a look ago has gone
  // over (boarders swinging in on their ropes pass there too).
  bool past = false, atSide = false;
  const DeckFigure* boarder = nullptr;
  double nearest = 1e9;
  for (const DeckFigure& f : figures) {
    if (f.kind == DeckFigure::kPlayer) continue;
    past |= (f.x < kLeftSide && f.x > kLeftSide - 60) || (f.x > kRightSide && f.x < kRightSide + 60);
    atSide |= (f.x >= kLeftSide && f.x < kLeftSide + 100) || (f.x <= kRightSide && f.x > kRightSide - 100);
    if (f.x < kLeftSide || f.x > kRightSide) continue;
    const double d = std::hypot(f.x - meX, f.y - meY);
    if (d < nearest) {
      nearest = d;
      boarder = &f;
    }
  }
  const bool overboard = past && boarderAtSide;
  boarderAtSide = atSide;
  const Seen seen = overboard ? Seen::kOverboard : Seen::kPlaying;
  if (!boarder) {
    // Nobody aboard: wait left of the middle, between the cannons' lanes
    // and clear of the post and the crates.
    browser.MoveMouse(512, 600);
    Walk(400 - meX, 322 - meY);
    std::snprintf(note, sizeof note, "me %.0f,%.0f (seen %.0f,%.0f, age %.2f): nobody, to the wait", meX, meY, me->x,
                  me->y, age);
    decision = note;
    return seen;
  }

  // Where the boarder is by now: near the player it comes on toward it
  // (from afar it may be walking anywhere), and stops when it touches.
  const bool captain = boarder->kind == DeckFigure::kCaptain;
  const double speed = captain ? kCaptainSpeed : kPirateSpeed;
  double bx = boarder->x, by = boarder->y;
  if (nearest < 200 && nearest > kTouching) {
    const double step = std::min(nearest - kTouching, speed * age);
    bx += (meX - bx) / nearest * step;
    by += (meY - by) / nearest * step;
  }
  const double dx = bx - meX, dy = by - meY, distance = std::hypot(dx, dy);

  // The boarder goes over the side nearer to it: the player stands on its
  // inner side, level with it, kept off the sides itself.
  const double side = bx < 512 ? -1 : 1;
  const double station = captain ? kCaptainStation : kPirateStation;
  const double standX = side < 0 ? Clamp(bx + kGap, kSafeLeft, station) : Clamp(bx - kGap, 1024 - station, kSafeRight);
  const double standY = Clamp(by, 170, 610);
  const bool outside = dx * side > 0;
  const bool level = std::abs(dy) <= 0.7 * std::abs(dx);
  browser.MoveMouse(bx, by);

  // Shove when the boarder will be within reach as the shove lands: it
  // comes on until it touches.
  const double atShove = std::max(kTouching, distance - speed * kShoveDelay);
  const bool shoving = now - lastShove < kShoveTime;
  // Near enough to shove the player itself, it is shoved whichever way: it
  // slides off and stands stunned a while.
  const bool threat = distance < kTouching + 30;
  // Pressed against the post or a crate, the two shove each other in vain
  // for as long as it lasts: the player steps back out of it.
  if (distance > kTouching + 10) touchingSince = now;
  const bool stuck = now - touchingSince > kStuckTime;
  const char* did;
  if (stuck) {
    Walk(-dx, -dy);
    did = "back off";
    if (now - touchingSince > 2 * kStuckTime) touchingSince = now;
  } else if (((outside && level) || threat) && atShove <= kShoveReach && !shoving) {
    browser.Click(bx, by);
    lastShove = now;
    LetGo();
    did = "shove";
  } else if (shoving && outside) {
    LetGo();  // stand still while the shove lands
    did = "hold still";
  } else if (!outside && distance < 150) {
    // On its outer side: go round it, above or below, toward the middle.
    const double around = (by > 390 ? -1 : 1) * (std::abs(dy) < 90 ? 1 : 0);
    Walk(-side, around);
    did = "go round";
  } else if (meX < kSafeLeft - 30 || meX > kSafeRight + 30) {
    Walk(512 - meX, 0);  // back from the side first
    did = "off the side";
  } else {
    Walk(standX - meX, standY - meY);
    did = "to the stand";
  }
  std::snprintf(note, sizeof note, "me %.0f,%.0f (seen %.0f,%.0f, age %.2f) %s %.0f,%.0f (seen %.0f,%.0f) at %.0f: %s",
                meX, meY, me->x, me->y, age, captain ? "captain" : "pirate", bx, by, boarder->x, boarder->y,
                distance, did);
  decision = note;
  return seen;
}
