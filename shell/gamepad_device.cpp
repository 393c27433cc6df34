/*
 * Keeps one SDL joystick open and looks again when input devices change. StartGamepads opens
 * joystick 0 and a non-blocking inotify descriptor. WatchGamepads drains that descriptor and, on
 * any change, calls Rescan, which restarts SDL's joystick subsystem, reports the old pad lost by
 * name and reopens joystick 0. Findings leave as SDL user events pushed onto the event queue.
 */
#include "shell/gamepad_device.h"

#include <SDL/SDL.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <string>

#include "shell/input.h"

namespace {

SDL_Joystick* pad = nullptr;
std::string padName;
int watchFd = -1;
int inputFolderWatch = -1;

constexpr uint32_t kDeviceChanges = IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO;

void PushPadEvent(int code) {
  SDL_Event event{};
  event.type = SDL_USEREVENT;
  event.user.code = code;
  SDL_PushEvent(&event);
}

void OpenFirstPad() {
  if (SDL_NumJoysticks() < 1) return;
  pad = SDL_JoystickOpen(0);
  if (pad == nullptr) return;
  const char* name = SDL_JoystickName(0);
  // A null name is kept as an empty string.
  padName = name != nullptr ? name : "";
  PushPadEvent(kPadConnectedEvent);
}

// Matches by name only, so any joystick with the same name counts as the old pad.
bool PadStillThere(const std::string& name) {
  for (int i = 0; i < SDL_NumJoysticks(); ++i) {
    const char* other = SDL_JoystickName(i);
    if (other != nullptr && name == other) return true;
  }
  return false;
}

void Rescan() {
  bool hadPad = pad != nullptr;
  if (pad != nullptr) SDL_JoystickClose(pad);
  pad = nullptr;
  SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
  if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) < 0) {
    if (hadPad) PushPadEvent(kPadLostEvent);
    return;
  }
  SDL_JoystickEventState(SDL_ENABLE);
  // A pad still present gets no lost event, only the connected event that OpenFirstPad pushes on
  // reopening.
  if (hadPad && !PadStillThere(padName)) PushPadEvent(kPadLostEvent);
  OpenFirstPad();
}

// /dev/input may only appear with the first input device (it is missing in
// many containers): until then /dev itself is watched for it.
void WatchInputFolder() {
  if (inputFolderWatch >= 0) return;
  inputFolderWatch = inotify_add_watch(watchFd, "/dev/input", kDeviceChanges);
  // The /dev watch is not stored, so inputFolderWatch stays negative and the next change retries
  // /dev/input.
  if (inputFolderWatch < 0) inotify_add_watch(watchFd, "/dev", IN_CREATE);
}

}  // namespace

void StartGamepads() {
  if (SDL_WasInit(SDL_INIT_JOYSTICK) == 0) SDL_InitSubSystem(SDL_INIT_JOYSTICK);
  SDL_JoystickEventState(SDL_ENABLE);
  OpenFirstPad();
  watchFd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (watchFd >= 0) WatchInputFolder();
}

void WatchGamepads() {
  if (watchFd < 0) return;
  alignas(struct inotify_event) char buffer[4096];
  bool changed = false;
  while (read(watchFd, buffer, sizeof buffer) > 0) changed = true;
  if (!changed) return;
  WatchInputFolder();
  Rescan();
}

void StopGamepads() {
  if (pad != nullptr) SDL_JoystickClose(pad);
  pad = nullptr;
  padName.clear();
  if (watchFd >= 0) close(watchFd);
  watchFd = -1;
  inputFolderWatch = -1;
}
