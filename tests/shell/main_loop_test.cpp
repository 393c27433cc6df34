#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "shell/clock.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "shell/main_loop.h"
#include "shell/screen_stack.h"

namespace {

uint32_t fakeNow = 0;
uint32_t FakeClock() { return fakeNow; }

std::deque<SDL_Event> queue;
bool PollFake(SDL_Event* e) {
  if (queue.empty()) return false;
  *e = queue.front();
  queue.pop_front();
  return true;
}
int clears = 0, swaps = 0, quits = 0;
uint32_t drawCostMs = 0;  // how far the fake clock moves while a frame is drawn
std::vector<uint32_t> sleeps;
void Clear() { ++clears; }
void Swap() {
  ++swaps;
  fakeNow += drawCostMs;
}
void Quit() { ++quits; }
void Sleep(uint32_t ms) { sleeps.push_back(ms); }
const LoopPlatform kPlatform{PollFake, Clear, Swap, Quit, Sleep};

class RecordingScreen : public InvGameScreen {
 public:
  void LoadContent() override {}
  void Update(double seconds) override {
    steps.push_back(seconds);
    sawReturn.push_back(KeyPressed(kKeyReturn));
  }
  void HandleEvent(SDL_Event& e) override {
    // The screen sees an event before the input state records it.
    if (e.type == SDL_KEYDOWN) keyAlreadyRecorded = KeyPressed(int(e.key.keysym.sym));
    ++events;
  }
  void Draw() override { ++draws; }
  void UnloadContent() override {}
  std::vector<double> steps;
  std::vector<bool> sawReturn;
  int events = 0;
  int draws = 0;
  bool keyAlreadyRecorded = true;
};

SDL_Event KeyDown(SDLKey sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event Active(Uint8 state, Uint8 gain) {
  SDL_Event e{};
  e.type = SDL_ACTIVEEVENT;
  e.active.state = state;
  e.active.gain = gain;
  return e;
}

class MainLoopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetInputState();
    queue.clear();
    clears = swaps = quits = 0;
    drawCostMs = 0;
    sleeps.clear();
    fakeNow = 0;
    SetClockSource(FakeClock);
    StartMainLoop(loop);
    AddScreen(loop.screens, &screen);
  }
  void TearDown() override {
    SetClockSource(nullptr);
    ResetInputState();
  }
  void Iterate(uint32_t at) {
    fakeNow = at;
    RunLoopIteration(loop, kPlatform);
  }
  MainLoop loop;
  RecordingScreen screen;
};

TEST_F(MainLoopTest, FirstPassOnlyJoinsTheScreenAndDrawsWaitFor16Ms) {
  Iterate(0);
  EXPECT_TRUE(screen.steps.empty());
  EXPECT_EQ(screen.draws, 0);
  Iterate(15);
  EXPECT_EQ(screen.steps, std::vector<double>{0.015});
  EXPECT_EQ(screen.draws, 0);
  Iterate(16);
  EXPECT_EQ(screen.draws, 1);
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(swaps, 1);
  Iterate(16);  // updates every iteration, even with a step of 0
  Iterate(31);
  EXPECT_EQ(screen.draws, 1);
  Iterate(32);
  EXPECT_EQ(screen.draws, 2);
  EXPECT_EQ(screen.steps.back(), 0.001);
}

TEST_F(MainLoopTest, InactiveWindowStopsUpdatesButNotDrawsAndForgetsPresses) {
  Iterate(0);
  queue.push_back(Active(SDL_APPINPUTFOCUS, 0));  // focus only: still active
  Iterate(10);
  EXPECT_FALSE(loop.inactive);
  queue.push_back(Active(SDL_APPACTIVE, 0));
  Iterate(20);
  EXPECT_TRUE(loop.inactive);
  size_t updates = screen.steps.size();
  int drawsBefore = screen.draws;
  queue.push_back(KeyDown(SDLK_RETURN));
  Iterate(500);
  Iterate(1000);
  EXPECT_EQ(screen.steps.size(), updates);
  EXPECT_EQ(screen.draws, drawsBefore + 2);  // frames go on while minimised
  queue.push_back(Active(SDL_APPACTIVE, 1));
  Iterate(1010);
  ASSERT_EQ(screen.steps.size(), updates + 1);
  // Only the last iteration's time, and the press made while inactive is gone.
  EXPECT_DOUBLE_EQ(screen.steps.back(), 0.010);
  EXPECT_FALSE(screen.sawReturn.back());
  EXPECT_EQ(screen.events, 1);  // activity events go nowhere else
}

TEST_F(MainLoopTest, EventsReachScreensBeforeTheInputState) {
  Iterate(0);
  queue.push_back(KeyDown(SDLK_RETURN));
  Iterate(5);
  EXPECT_FALSE(screen.keyAlreadyRecorded);
  EXPECT_TRUE(screen.sawReturn.back());
}

TEST_F(MainLoopTest, SleepsUntilTheNextFrameIsDueButNeverWhenLate) {
  Iterate(0);  // the first frame is due at 16 ms
  Iterate(16);
  ASSERT_EQ(screen.draws, 1);
  Iterate(20);  // an event woke it early: sleeps the rest
  Iterate(31);  // due within a millisecond: no sleep
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{16, 16, 12}));
  Iterate(32);
  EXPECT_EQ(screen.draws, 2);
  EXPECT_EQ(sleeps.back(), 16u);

  // A frame that takes 5 ms leaves 11 to sleep; one that takes longer than a
  // frame leaves the next one due at once.
  sleeps.clear();
  drawCostMs = 5;
  Iterate(48);
  drawCostMs = 20;
  Iterate(64);
  drawCostMs = 0;
  Iterate(84);
  EXPECT_EQ(screen.draws, 5);
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{11, 16}));
  EXPECT_DOUBLE_EQ(screen.steps.back(), 0.020);  // the late frame's time is not lost
}

TEST_F(MainLoopTest, StepsDrawsAndSleepsStayRightWhenTheMillisecondCounterWraps) {
  fakeNow = 0xFFFFFFF8u;
  StartMainLoop(loop);
  Iterate(0xFFFFFFF8u);  // no frame drawn yet: draws at once
  Iterate(0x2u);         // 10 ms since that frame: no draw, 6 ms to sleep
  Iterate(0x8u);         // 16 ms since it: draws
  ASSERT_EQ(screen.steps.size(), 2u);
  EXPECT_DOUBLE_EQ(screen.steps[0], 0.010);
  EXPECT_DOUBLE_EQ(screen.steps[1], 0.006);
  EXPECT_EQ(screen.draws, 2);
  EXPECT_EQ(sleeps, (std::vector<uint32_t>{16, 6, 16}));
}

TEST_F(MainLoopTest, QuitSavesOnceAndTheIterationStillRuns) {
  Iterate(0);
  sleeps.clear();
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  queue.push_back(quit);
  Iterate(20);
  EXPECT_FALSE(loop.running);
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(screen.events, 0);
  EXPECT_EQ(screen.steps.size(), 1u);
  EXPECT_EQ(screen.draws, 1);
  EXPECT_TRUE(sleeps.empty());  // the loop ends at once
}

}  // namespace
