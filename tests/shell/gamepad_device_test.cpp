// The real path: a virtual gamepad made through uinput is found by SDL's
// joystick driver, its stick and buttons reach the input state, and pulling
// it out is noticed. Skipped where the machine (a container) has no usable
// /dev/uinput; where it has one, a pad that is not found fails.

#include "shell/gamepad_device.h"

#include <SDL/SDL.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/uinput.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <functional>

#include "shell/controls.h"
#include "shell/gamepad_input.h"
#include "match/gamepad_layout.h"
#include "shell/input.h"

namespace {

class VirtualPad {
 public:
  VirtualPad() {
    fd_ = open("/dev/uinput", O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return;
    ioctl(fd_, UI_SET_EVBIT, EV_KEY);
    for (int key : {BTN_SOUTH, BTN_EAST, BTN_NORTH, BTN_WEST, BTN_TL, BTN_TR, BTN_SELECT,
                    BTN_START, BTN_MODE, BTN_THUMBL, BTN_THUMBR})
      ioctl(fd_, UI_SET_KEYBIT, key);
    ioctl(fd_, UI_SET_EVBIT, EV_ABS);
    uinput_user_dev dev;
    std::memset(&dev, 0, sizeof dev);
    std::strcpy(dev.name, "Brinebash test pad");
    dev.id.bustype = BUS_VIRTUAL;
    for (int axis : {ABS_X, ABS_Y, ABS_Z, ABS_RX, ABS_RY, ABS_RZ}) {
      ioctl(fd_, UI_SET_ABSBIT, axis);
      dev.absmin[axis] = -32768;
      dev.absmax[axis] = 32767;
    }
    for (int axis : {ABS_HAT0X, ABS_HAT0Y}) {
      ioctl(fd_, UI_SET_ABSBIT, axis);
      dev.absmin[axis] = -1;
      dev.absmax[axis] = 1;
    }
    if (write(fd_, &dev, sizeof dev) != ssize_t(sizeof dev) || ioctl(fd_, UI_DEV_CREATE) < 0) {
      close(fd_);
      fd_ = -1;
    }
  }
  ~VirtualPad() { Unplug(); }

  bool Made() const { return fd_ >= 0; }
  void Send(int type, int code, int value) {
    input_event e;
    std::memset(&e, 0, sizeof e);
    e.type = uint16_t(type);
    e.code = uint16_t(code);
    e.value = value;
    ASSERT_EQ(write(fd_, &e, sizeof e), ssize_t(sizeof e));
    e.type = EV_SYN;
    e.code = SYN_REPORT;
    e.value = 0;
    ASSERT_EQ(write(fd_, &e, sizeof e), ssize_t(sizeof e));
  }
  void Unplug() {
    if (fd_ < 0) return;
    ioctl(fd_, UI_DEV_DESTROY);
    close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

// Runs main-loop frames (watch, events into the input state) until done()
// holds; false when it still does not after 20 s, long for any machine.
bool FramesUntil(const std::function<bool()>& done) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    BeginInputFrame();
    WatchGamepads();
    SDL_Event event;
    while (SDL_PollEvent(&event)) HandleInputEvent(event);
    if (done()) return true;
    SDL_Delay(20);
  }
  return false;
}

TEST(GamepadDevice, AVirtualPadIsFoundPlayedAndMissedWhenPulledOut) {
  VirtualPad pad;
  if (!pad.Made()) GTEST_SKIP() << "cannot make a virtual gamepad: /dev/uinput is not usable here";
  ResetInputState();
  ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  StartGamepads();
  // Where a pad can be made it must be found, however slowly.
  bool found = FramesUntil([] { return gamepad.connected; });
  if (!found) {
    StopGamepads();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    FAIL() << "the virtual gamepad was made through /dev/uinput but SDL did not find it";
  }

  pad.Send(EV_ABS, ABS_X, 32767);
  EXPECT_TRUE(FramesUntil([] { return gamepad.axes[kPadAxisLeftX] == 32767; }));
  EXPECT_EQ(ReadPlayerControls().walkX, 1.0f);
  pad.Send(EV_KEY, BTN_START, 1);
  EXPECT_TRUE(FramesUntil([] { return PausePressed(); }));

  pad.Unplug();
  bool lost = false;
  EXPECT_TRUE(FramesUntil([&] { return lost = lost || gamepad.lostThisFrame; }));
  EXPECT_FALSE(gamepad.connected);
  EXPECT_EQ(ReadPlayerControls().walkStrength, 0.0f);

  StopGamepads();
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  ResetInputState();
}

}  // namespace
