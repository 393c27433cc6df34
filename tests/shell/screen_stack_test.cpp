#include <SDL/SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "shell/screen_stack.h"

namespace {

std::vector<std::string> calls;

class FakeScreen : public InvGameScreen {
 public:
  explicit FakeScreen(std::string name) : name_(std::move(name)) {}
  void LoadContent() override { calls.push_back(name_ + ".load"); }
  void Update(double) override {
    calls.push_back(name_ + ".update");
    if (toAdd) {
      AddScreen(*addTo, toAdd);
      toAdd = nullptr;
    }
  }
  void HandleEvent(SDL_Event&) override { calls.push_back(name_ + ".event"); }
  void Draw() override { calls.push_back(name_ + ".draw"); }
  void UnloadContent() override { calls.push_back(name_ + ".unload"); }
  // A screen this one adds to the stack during its next update.
  FakeScreen* toAdd = nullptr;
  ScreenStack* addTo = nullptr;

 private:
  std::string name_;
};

class ScreenStackTest : public ::testing::Test {
 protected:
  void SetUp() override { calls.clear(); }
  ScreenStack stack;
};

TEST_F(ScreenStackTest, AddedScreenLoadsAtOnceAndJoinsAtEndOfNextPass) {
  FakeScreen a("a");
  AddScreen(stack, &a);
  EXPECT_EQ(calls, std::vector<std::string>{"a.load"});
  DrawScreens(stack);
  UpdateScreens(stack, 0.0);  // joins at the end: not updated in this pass
  EXPECT_EQ(calls, std::vector<std::string>{"a.load"});
  ASSERT_EQ(stack.screens.size(), 1u);
  EXPECT_TRUE(a.isEntering);
  UpdateScreens(stack, 0.0);  // transition time 0: a step of 0 ends the entering
  EXPECT_FALSE(a.isEntering);
  EXPECT_EQ(calls.back(), "a.update");
}

TEST_F(ScreenStackTest, ScreensAddedTogetherJoinOnePerPassInOrder) {
  FakeScreen a("a"), b("b");
  AddScreen(stack, &a);
  AddScreen(stack, &b);
  UpdateScreens(stack, 0.1);
  ASSERT_EQ(stack.screens.size(), 1u);
  EXPECT_EQ(stack.screens[0], &a);
  UpdateScreens(stack, 0.1);
  ASSERT_EQ(stack.screens.size(), 2u);
  EXPECT_EQ(stack.screens[1], &b);
}

TEST_F(ScreenStackTest, StopFlagsCutTheWalksShort) {
  FakeScreen bottom("bottom"), middle("middle"), top("top");
  for (FakeScreen* s : {&bottom, &middle, &top}) {
    AddScreen(stack, s);
    UpdateScreens(stack, 0.0);
  }
  bottom.stopsDrawAbove = false;
  middle.stopsDrawAbove = true;
  top.stopsUpdateBelow = false;
  middle.stopsUpdateBelow = true;
  bottom.transitionTime = 10.0;
  bottom.isEntering = true;
  bottom.transitionElapsed = 0.0;
  calls.clear();

  UpdateScreens(stack, 0.5);
  DrawScreens(stack);
  SDL_Event event{};
  DispatchEvent(stack, event);
  EXPECT_EQ(calls, (std::vector<std::string>{"top.update", "middle.update", "bottom.draw",
                                             "middle.draw", "top.event", "middle.event"}));
  // Blocked screens still have their transitions advanced.
  EXPECT_DOUBLE_EQ(bottom.transitionElapsed, 0.5);
}

TEST_F(ScreenStackTest, ExitingScreenIsRemovedWhenItsTransitionEnds) {
  FakeScreen a("a"), b("b");
  AddScreen(stack, &a);
  UpdateScreens(stack, 0.0);
  AddScreen(stack, &b);
  UpdateScreens(stack, 0.0);
  b.stopsUpdateBelow = true;
  b.isExiting = true;
  b.transitionTime = 0.25;
  b.transitionElapsed = 0.0;
  calls.clear();
  UpdateScreens(stack, 0.1);  // still exiting: updated, and blocks a
  EXPECT_EQ(calls, std::vector<std::string>{"b.update"});
  calls.clear();
  UpdateScreens(stack, 0.2);  // finished: unloaded, not updated, and no longer blocks
  EXPECT_EQ(calls, (std::vector<std::string>{"b.unload", "a.update"}));
  EXPECT_EQ(stack.screens, std::vector<InvGameScreen*>{&a});
}

TEST_F(ScreenStackTest, ScreenAddedDuringUpdateWaitsAndClearUnloadsBottomUp) {
  FakeScreen a("a"), b("b");
  a.toAdd = &b;
  a.addTo = &stack;
  AddScreen(stack, &a);
  UpdateScreens(stack, 0.0);
  calls.clear();
  // a adds b during its update: b is loaded and joins at the end of the
  // pass, but the walk does not reach it.
  UpdateScreens(stack, 0.0);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.update", "b.load"}));
  ASSERT_EQ(stack.screens.size(), 2u);
  EXPECT_TRUE(stack.pendingScreens.empty());
  calls.clear();
  ClearScreens(stack);
  EXPECT_EQ(calls, (std::vector<std::string>{"a.unload", "b.unload"}));
  EXPECT_TRUE(stack.screens.empty());
}

}  // namespace
