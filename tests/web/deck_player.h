#pragma once
// A player for the page's game who, like a person, knows only what the
// screen shows and acts only with W/A/S/D and the mouse. It keeps between
// the nearest boarder and the middle of the deck, level with it, and shoves
// it toward the nearer open side as it comes within reach; it stays clear
// of the sides itself.

#include <chrono>
#include <string>
#include <vector>

#include "playthrough/support/image.h"
#include "web/deck_figures.h"

class DevToolsBrowser;

class DeckPlayer {
 public:
  explicit DeckPlayer(DevToolsBrowser& browser) : browser(browser) {}
  ~DeckPlayer() { LetGo(); }
  DeckPlayer(const DeckPlayer&) = delete;
  DeckPlayer& operator=(const DeckPlayer&) = delete;

  // One look at the screen (scaled down by `scale`), drawn `age` seconds
  // ago, and what the player does about it.
  enum class Seen {
    kNoPlayer,  // between games, or overboard
    kPlaying,
    kOverboard,  // a boarder just past a side: maybe a point
  };
  Seen Step(const Image& shot, int scale, double age);
  // What the last look saw and what the player did, in a line.
  const std::string& Decision() const { return decision; }
  // Walks over the left side, to end a game.
  void WalkOff();
  // Lets go of every key held.
  void LetGo();

 private:
  enum Key { kUp, kLeft, kDown, kRight, kKeys };
  void Hold(Key key, bool down);
  void Walk(double dx, double dy);

  DevToolsBrowser& browser;
  bool held[kKeys] = {};
  std::chrono::steady_clock::time_point lastShove{};
  bool boarderAtSide = false;  // in the last look, a boarder near a side, still aboard
  std::string decision;
  std::chrono::steady_clock::time_point touchingSince{};  // since when the boarder has stood touching
  // The ways the player walked lately (a unit vector, or none), each from
  // the time its keys were held: a frame shows where it was when drawn.
  struct Walking {
    std::chrono::steady_clock::time_point since;
    double x, y;
  };
  std::vector<Walking> walks;
};
