// Robustness: the real, sanitized program under random input. Session after
// session on one data folder, the game is started, steered into one of its
// states (name prompt, title menu, statistics page, tutorial, play, pause,
// game over) or left to pure chaos, given random keys, clicks, pointer moves,
// wheel turns, focus losses and minimisations for a few seconds, and then its
// window is closed. Every run must end with status 0 and no sanitizer report,
// and every close must save a well-formed profile whose lifetime counts never
// drop. Each state must have seen a close by the end.
//
// BRINEBASH_SOAK_SECONDS sets how long it runs (60 by default; tools/soak
// runs it for ten minutes or more); BRINEBASH_SOAK_SEED repeats a run's
// random choices (the seed is printed at the start).

#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <random>
#include <vector>

#include "playthrough/support/playthrough.h"

namespace {

enum class State { NameEntry, TitleMenu, Stats, Tutorial, Playing, Paused, GameOver, Chaos, Unknown };

const char* Name(State s) {
  switch (s) {
    case State::NameEntry: return "name prompt";
    case State::TitleMenu: return "title menu";
    case State::Stats: return "statistics page";
    case State::Tutorial: return "tutorial";
    case State::Playing: return "playing";
    case State::Paused: return "paused";
    case State::GameOver: return "game over";
    case State::Chaos: return "chaos";
    case State::Unknown: return "unknown";
  }
  return "?";
}

const std::vector<State> kSteered = {State::NameEntry, State::TitleMenu, State::Stats, State::Tutorial,
                                     State::Playing,   State::Paused,    State::GameOver};

// What kind of input a state may take without leaving it.
struct Allowed {
  std::vector<KeySym> keys;
  bool leftButton = false;
  bool typing = false;  // printable characters with Shift where needed
};

std::vector<KeySym> Letters(const std::string& except) {
  std::vector<KeySym> keys;
  for (char c = 'a'; c <= 'z'; ++c)
    if (except.find(c) == std::string::npos) keys.push_back(KeySym(c));
  return keys;
}

Allowed AllowedIn(State s) {
  const std::vector<KeySym> harmless = {XK_Tab, XK_F1, XK_Shift_L, XK_Control_L, XK_Alt_L, XK_Left,
                                        XK_Right, XK_Home, XK_End, XK_Delete, XK_1, XK_minus};
  Allowed a;
  a.keys = harmless;
  auto add = [&](const std::vector<KeySym>& more) { a.keys.insert(a.keys.end(), more.begin(), more.end()); };
  switch (s) {
    case State::NameEntry:
      a.typing = true;
      add({XK_BackSpace, XK_Up, XK_Down});
      a.leftButton = true;
      break;
    case State::TitleMenu:  // Return, space and Escape would choose or quit
      add(Letters(""));
      add({XK_Up, XK_Down});
      a.leftButton = true;
      break;
    case State::Stats:  // Escape leaves the page, Z asks for a name
      add(Letters("z"));
      add({XK_Up, XK_Down, XK_Return, XK_space, XK_BackSpace});
      a.leftButton = true;
      break;
    case State::Tutorial:  // space, Return and clicks turn pages; Escape does not pause
      add(Letters(""));
      add({XK_Escape, XK_Up, XK_Down});
      break;
    case State::Playing:  // Escape pauses; A and D only in short taps
      add(Letters(""));
      add({XK_Up, XK_Down, XK_space});
      a.leftButton = true;
      break;
    case State::Paused:  // Escape resumes, Return leaves
      add(Letters(""));
      add({XK_Up, XK_Down, XK_space, XK_BackSpace});
      a.leftButton = true;
      break;
    case State::GameOver:  // Return, space, clicks and Escape leave
      add(Letters(""));
      add({XK_Up, XK_Down, XK_BackSpace});
      break;
    case State::Chaos:
    case State::Unknown:
      a.typing = true;
      add(Letters(""));
      add({XK_Up, XK_Down, XK_Return, XK_space, XK_Escape, XK_BackSpace, XK_KP_Enter});
      a.leftButton = true;
      break;
  }
  return a;
}

class RandomInput : public Playthrough {
 protected:
  // Which state the screen shows; Playing when it shows the deck and none of
  // the overlays.
  State ShownState(const Image& shot) {
    const GamePictures& p = *pictures;
    // Only the places themselves and their neighbours: enough to tell the
    // screens apart, and quick.
    auto at = [&](const Image& picture, Placement place) { return IsPlaced(MatchOpaque(shot, picture, place, 1)); };
    const Image prompt = p.Text("Enter your name for highscores:", Rgba8{180, 180, 180, 180});
    if (at(prompt, Centre(prompt, 512, 324))) return State::NameEntry;
    if (at(p.paused, ExactCentre(p.paused, 512, 384))) return State::Paused;
    if (at(p.gameOverTitle, Centre(p.gameOverTitle, 512, 200))) return State::GameOver;
    for (int page = 0; page < 7; ++page)
      if (at(p.tutorialPages[page], TopLeft(0, 165))) return State::Tutorial;
    if (at(p.title, TopCentre(p.title, 512, 70))) {
      if (at(p.killsLabel, TopCentre(p.killsLabel, 2048.0 / 3.0, 330))) return State::Stats;
      if (at(p.items[0], TopCentre(p.items[0], 512, 360))) return State::TitleMenu;
    }
    // The deck fills the middle of the screen with its planks.
    double brightness = 0;
    for (int y = 0; y < 768; y += 16)
      for (int x = 256; x < 768; x += 16) brightness += shot.At(x, y).r + shot.At(x, y).g;
    return brightness / (32.0 * 48.0 * 2.0) > 60 ? State::Playing : State::Unknown;
  }

  // Waits until the screen shows `state` (or, with shown false, until it no
  // longer does).
  bool WaitFor(State state, double seconds, bool shown = true) {
    const double end = NowSeconds() + seconds;
    do {
      if ((ShownState(x->Screenshot()) == state) == shown) return true;
      SleepSeconds(0.1);
    } while (NowSeconds() < end);
    return false;
  }

  std::string RandomName() {
    const std::string chars = "abcXYZ 019&#=%+-_.~!?'\"<>/\\[]{}|";
    std::string name;
    const int length = 1 + int(rng() % 16);
    for (int i = 0; i < length; ++i) name += chars[rng() % chars.size()];
    return name;
  }

  // From the first screen of a start to `target`; false when a step's screen
  // did not come.
  bool Steer(State target) {
    State shown = State::Unknown;
    const double end = NowSeconds() + 60;
    while (NowSeconds() < end && shown != State::NameEntry && shown != State::TitleMenu) {
      shown = ShownState(x->Screenshot());
      SleepSeconds(0.1);
    }
    if (shown == State::NameEntry) {
      if (target == State::NameEntry || target == State::Chaos) return true;
      x->Type(RandomName(), 0.04);
      x->Tap(XK_Return);
      if (!WaitFor(State::TitleMenu, kScreenSeconds)) return false;
    } else if (shown != State::TitleMenu) {
      return false;
    }
    switch (target) {
      case State::TitleMenu:
      case State::Chaos:
        return true;
      case State::Stats:
      case State::NameEntry:
        if (!SelectMenuItem(0, 2)) return false;
        x->Tap(XK_Return);
        if (!WaitFor(State::Stats, kScreenSeconds)) return false;
        if (target == State::Stats) return true;
        x->Tap(XK_z);
        return WaitFor(State::NameEntry, kScreenSeconds);
      case State::Tutorial:
        if (!SelectMenuItem(0, 1)) return false;
        x->Tap(XK_Return);
        return WaitFor(State::Tutorial, kScreenSeconds);
      case State::Playing:
      case State::Paused:
      case State::GameOver:
        x->Tap(XK_Return);
        // The menu fades to black, then the circle opens on the deck.
        if (!WaitFor(State::TitleMenu, kScreenSeconds, false)) return false;
        if (!WaitFor(State::Playing, kScreenSeconds)) return false;
        if (target == State::Playing) return true;
        if (target == State::Paused) {
          // Escape pauses only once the opening circle is at rest, and a
          // second press would resume. The score is painted under the
          // figure's start, so it shows once the figure has walked off,
          // which it may only do at rest: S is held until then, and Escape
          // pressed once.
          x->KeyDown(XK_s);
          const bool atRest = WaitForScreen(
              *x, [&](const Image& s) { return DeckScreen(s, *pictures, 0); }, kScreenSeconds).Ok();
          x->KeyUp(XK_s);
          if (!atRest) return false;
          x->Tap(XK_Escape);
          return WaitFor(State::Paused, kScreenSeconds);
        }
        x->KeyDown(XK_a);
        {
          const bool over = WaitFor(State::GameOver, kScreenSeconds);
          x->KeyUp(XK_a);
          return over;
        }
      case State::Unknown:
        break;
    }
    return false;
  }

  // Random input for `seconds` within what `state` allows.
  void Storm(State state, double seconds) {
    const Allowed allowed = AllowedIn(state);
    struct Release {
      double at;
      KeySym key;
      int button;
    };
    std::vector<Release> releases;
    bool minimised = false, focusTaken = false;
    double restoreAt = 0, focusBackAt = 0;
    const double end = NowSeconds() + seconds;
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    while (NowSeconds() < end) {
      const double now = NowSeconds();
      for (auto it = releases.begin(); it != releases.end();) {
        if (it->at > now) {
          ++it;
          continue;
        }
        if (it->key) x->KeyUp(it->key);
        if (it->button) x->ButtonUp(it->button);
        it = releases.erase(it);
      }
      if (minimised && now >= restoreAt) {
        x->RestoreGameWindow();
        minimised = false;
      }
      if (focusTaken && now >= focusBackAt) {
        x->GiveFocusBack();
        focusTaken = false;
      }
      const double roll = unit(rng);
      if (roll < 0.35) {
        x->MovePointer(int(rng() % 1024), int(rng() % 768));
      } else if (roll < 0.65) {
        const KeySym key = allowed.keys[rng() % allowed.keys.size()];
        // A and D, where they could walk the figure overboard, only tapped.
        const bool shortOnly = state == State::Playing && (key == XK_a || key == XK_d);
        if (unit(rng) < 0.7) {
          x->Tap(key, 0.01 + 0.1 * unit(rng));
        } else if (std::none_of(releases.begin(), releases.end(), [&](const Release& r) { return r.key == key; })) {
          x->KeyDown(key);
          releases.push_back({now + (shortOnly ? 0.15 : 1.2) * unit(rng), key, 0});
        }
      } else if (roll < 0.72 && allowed.typing) {
        const std::string text = RandomName();
        x->Type(text.substr(0, 1 + rng() % 3), 0.04);
      } else if (roll < 0.84) {
        int button = 2 + int(rng() % 4);  // middle, right, wheel up and down
        if (allowed.leftButton && unit(rng) < 0.5) button = 1;
        if (unit(rng) < 0.7) {
          x->Click(button, 0.01 + 0.05 * unit(rng));
        } else if (std::none_of(releases.begin(), releases.end(), [&](const Release& r) { return r.button == button; })) {
          x->ButtonDown(button);
          releases.push_back({now + 0.8 * unit(rng), 0, button});
        }
      } else if (roll < 0.90 && !focusTaken) {
        x->TakeFocus();
        focusTaken = true;
        focusBackAt = now + 0.05 + 0.6 * unit(rng);
      } else if (roll < 0.94 && !minimised) {
        x->MinimiseGameWindow();
        minimised = true;
        restoreAt = now + 0.05 + 0.8 * unit(rng);
      }
      SleepSeconds(0.01 + 0.12 * unit(rng));
    }
    for (const Release& r : releases) {
      if (r.key) x->KeyUp(r.key);
      if (r.button) x->ButtonUp(r.button);
    }
    if (minimised) x->RestoreGameWindow();
    if (focusTaken) x->GiveFocusBack();
  }

  // After a run has ended: status 0, no sanitizer report, a well-formed
  // profile with counts that never dropped.
  void CheckEndedRun(GameRun& game, const std::string& label) {
    const auto status = game.Process().Ended();
    ASSERT_TRUE(status.has_value());
    EXPECT_TRUE(status->exited && status->code == 0)
        << label << ": the game ended with " << status->Describe() << "; its errors:\n" << game.ErrorOutput();
    EXPECT_EQ(game.SanitizerReport(), "") << label << ": sanitizer report";
    const auto bytes = ReadFileBytes(ProfilePath(data));
    ASSERT_TRUE(bytes.has_value()) << label << ": no profile saved";
    std::string problem;
    const auto profile = DecodeProfile(*bytes, &problem);
    ASSERT_TRUE(profile.has_value()) << label << ": malformed profile: " << problem;
    EXPECT_GE(profile->name.size(), 1u);
    EXPECT_LE(profile->name.size(), 16u) << profile->name;
    for (char c : profile->name) EXPECT_TRUE(c >= 32 && c <= 126) << label << ": " << Printable(profile->name);
    EXPECT_GE(profile->pirates, counts.pirates) << label << ": the pirates' count dropped";
    EXPECT_GE(profile->captains, counts.captains) << label << ": the captains' count dropped";
    counts = *profile;
    if (const auto best = ReadFileBytes(BestScorePath(data))) {
      const auto score = DecodeBestScore(*best);
      ASSERT_TRUE(score.has_value()) << label << ": malformed best-score file " << Printable(*best);
      EXPECT_GE(*score, bestScore) << label << ": the best score dropped";
      bestScore = *score;
    }
  }

  void Session(int number, State target) {
    const std::string label = "session " + std::to_string(number) + " (" + Name(target) + ")";
    // A name prompt comes from a first start every other time, else from Z on
    // the statistics page.
    if (target == State::NameEntry && rng() % 2 == 0) {
      ASSERT_TRUE(MakeFreshFolder(data));
      counts = Profile{};
      bestScore = 0;
    }
    const double sessionStart = NowSeconds();
    auto game = StartGame(data, server->Url(), "session-" + std::to_string(number));
    const bool steered = Steer(target);
    std::printf("%s: started and steered in %.1f s\n", label.c_str(), NowSeconds() - sessionStart);
    if (!steered) {
      steerFailures.push_back(label);
      std::printf("%s: the steps to the state did not show as expected\n", label.c_str());
    }
    const double stormSeconds = target == State::Chaos ? 3.0 + 4.0 * (rng() % 100) / 100.0
                                                       : 1.5 + 2.0 * (rng() % 100) / 100.0;
    Storm(steered ? target : State::Chaos, stormSeconds);

    // Input sent last takes a moment to take effect: a Quit chosen by chaos
    // saves, ends the loop and closes the window within it.
    game->Process().WaitFor(0.6);
    std::string how = "ended by its own input (Quit or Escape)";
    if (game->Process().Running() && x->GameWindow() != 0) {
      const Image shot = x->Screenshot();
      const State shown = ShownState(shot);
      if (shown == State::Unknown) KeepScreenshot("session-" + std::to_string(number) + "-unknown", shot);
      // Closing must save the profile: it is removed first, so a profile
      // after the exit was written by this run's close.
      std::remove(ProfilePath(data).c_str());
      EXPECT_TRUE(x->CloseGameWindow()) << label << ": the window vanished before it was closed";
      if (!game->Process().WaitFor(30)) {
        ADD_FAILURE() << label << ": the game did not end within 30 s of closing its window";
        return;
      }
      closedIn[shown] += 1;
      how = std::string("window closed in ") + Name(shown);
    } else if (!game->Process().WaitFor(30)) {
      ADD_FAILURE() << label << ": the game closed its window but did not end within 30 s";
      return;
    }
    std::printf("%s: %s, %s (%.1f s)\n", label.c_str(), how.c_str(),
                game->Process().Ended()->Describe().c_str(), NowSeconds() - sessionStart);
    std::fflush(stdout);
    CheckEndedRun(*game, label);
  }

  std::mt19937 rng;
  std::string data;
  std::unique_ptr<ScoreServerRun> server;
  Profile counts;
  int32_t bestScore = 0;
  std::map<State, int> closedIn;
  std::vector<std::string> steerFailures;
};

TEST_F(RandomInput, KeysClicksFocusAndClosingInEveryState) {
  const char* secondsText = std::getenv("BRINEBASH_SOAK_SECONDS");
  const double budget = secondsText ? std::atof(secondsText) : 60.0;
  const char* seedText = std::getenv("BRINEBASH_SOAK_SEED");
  const uint32_t seed = seedText ? uint32_t(std::strtoul(seedText, nullptr, 10))
                                 : uint32_t(std::chrono::system_clock::now().time_since_epoch().count());
  std::printf("random input for %.0f s, seed %u (BRINEBASH_SOAK_SEED=%u repeats the choices)\n", budget,
              seed, seed);
  rng.seed(seed);
  data = Out("data");
  ASSERT_TRUE(MakeFreshFolder(data));
  server = std::make_unique<ScoreServerRun>(Out("server"));
  ASSERT_NE(server->Url(), "") << server->Problem();

  // Every state once, in random order, with chaos among them; then random
  // states until the time is up; states whose close was not seen yet come
  // first.
  std::vector<State> plan = kSteered;
  plan.push_back(State::Chaos);
  std::shuffle(plan.begin(), plan.end(), rng);
  const double start = NowSeconds();
  int number = 0;
  for (size_t i = 0;; ++i) {
    State target;
    if (i < plan.size()) {
      target = plan[i];
    } else {
      std::vector<State> missing;
      for (State s : kSteered)
        if (closedIn[s] == 0) missing.push_back(s);
      const bool overTime = NowSeconds() - start >= budget;
      if (overTime && (missing.empty() || NowSeconds() - start >= 3 * budget + 120)) break;
      if (!missing.empty()) {
        target = missing[rng() % missing.size()];
      } else {
        target = rng() % 4 == 0 ? State::Chaos : kSteered[rng() % kSteered.size()];
      }
    }
    Session(++number, target);
    if (HasFatalFailure()) return;
  }
  for (State s : kSteered) EXPECT_GT(closedIn[s], 0) << "no close was seen in the state " << Name(s);
  std::printf("%d sessions in %.0f s; closes seen per state:", number, NowSeconds() - start);
  for (const auto& [state, count] : closedIn) std::printf(" %s %d;", Name(state), count);
  std::printf("\n");
  if (!steerFailures.empty()) std::printf("%zu sessions did not reach their state\n", steerFailures.size());
  const ExitStatus stopped = server->Stop();
  EXPECT_TRUE(stopped.exited && stopped.code == 0) << stopped.Describe();
}

}  // namespace
