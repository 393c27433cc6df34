// Brinebash in the browser: start-up, and the loop the browser drives once a
// frame (the page's main thread must never block, so nothing sleeps).

#include <emscripten.h>
#include <emscripten/html5.h>

#include <cstdio>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "game/engine_screen.h"
#include "persistence/score_client.h"
#include "settings/settings.h"
#include "shell/asset_folder.h"
#include "shell/browser_gamepad.h"
#include "shell/clock.h"
#include "shell/main_loop.h"
#include "shell/platform.h"
#include "shell/screen_stack.h"
#include "render/texture.h"
#include "render/video.h"
#include "render/window_mode.h"
#include "app/web_watch_link.h"

namespace {

// Where the page's preloaded files appear in the program's file system.
constexpr const char* kWebAssetFolder = "/assets";

// What the browser's loop keeps between frames. The browser leaves main
// before the first frame without unwinding it, so the settings the screen
// reads live here too.
struct WebLoop {
  PlayerSettings settings;
  MainLoop main;
  std::unique_ptr<EngineScreen> screen;
  LoopPlatform platform{PollGameEvent, ClearFrame, SwapFrame, [this] { screen->files.profile.Save(); }, nullptr};
  // The name last seen in the profile; nothing before the first frame.
  std::optional<std::string> savedName;
  BrowserGamepad gamepad;
  // Pictures the first frame did not need are read a few a frame, from
  // the second on, so that nothing holds the first one back.
  bool picturesPending = true;
  bool firstFrameDone = false;
  // When the games kept for later were last offered to the server.
  uint32_t lastResendMs = 0;
};

// Games kept for later (the server could not take them) are offered again
// this often while the page is open, so they go up soon after the server
// answers again rather than at the next visit.
constexpr uint32_t kResendIntervalMs = 10000;

// A hidden page gets no frames: the game pauses as when a pad is pulled,
// and shows that pause on return; the time it was away is not played.
EM_BOOL PageVisibilityChanged(int, const EmscriptenVisibilityChangeEvent* event, void* state) {
  WebLoop& loop = *static_cast<WebLoop*>(state);
  if (event->hidden)
    loop.gamepad.PageHidden();
  else
    loop.main.lastUpdateTime = ClockMs();
  return 0;
}

// About one large picture a frame.
constexpr uint32_t kPicturePixelsPerFrame = 512 * 1024;

// A page is closed rather than quit, so the profile is saved as soon as the
// player's name changes, not only after a game.
void SaveNewName(WebLoop& loop) {
  const std::string& name = loop.screen->files.profile.Name();
  if (loop.savedName && *loop.savedName != name) loop.screen->files.profile.Save();
  loop.savedName = name;
}

void RunOneFrame(void* state) {
  WebLoop& loop = *static_cast<WebLoop*>(state);
  if (loop.picturesPending && loop.firstFrameDone)
    loop.picturesPending = ReadDeferredPictures(kPicturePixelsPerFrame);
  loop.gamepad.Watch();
  RunLoopIteration(loop.main, loop.platform);
  loop.firstFrameDone = true;
  SaveNewName(loop);
  if (ClockMs() - loop.lastResendMs >= kResendIntervalMs && SubmissionsUnderWay() == 0) {
    loop.lastResendMs = ClockMs();
    ResendQueuedUploads();
  }
  if (!loop.main.running) {
    // The screen's pictures go while the page's GL context still stands.
    ClearScreens(loop.main.screens);
    loop.screen.reset();
    emscripten_cancel_main_loop();
    // Quit leaves the page its own last screen (web/play.js), not a frozen
    // picture.
    EM_ASM(if (Module.gameQuit) Module.gameQuit(););
  }
}

}  // namespace

int main() {
  UseAssetFolder(kWebAssetFolder);
  if (!StartPlatform(PlatformParts::VideoAndAudio)) {
    std::fprintf(stderr, "brinebash: SDL could not start: %s\n", PlatformError());
    return 1;
  }
  OpenVideoMode(false);
  StartPictureAndFontLibraries();
  // Sound may be refused until the player's first click or key; the game
  // plays on silent then.
  OpenAudioDevice();
  SetupGlState();
  WebLoop* loop = new WebLoop();
  loop->settings.Load();

  // The first frame reads and uploads only the pictures it draws.
  SetPictureReadsDeferred(true);
  // The loop lives as long as the page; the screen until the loop ends.
  loop->screen = std::make_unique<EngineScreen>(loop->settings, loop->main.running);
  EngineScreen& screen = *loop->screen;
  screen.match.random.Seed(uint32_t(std::time(nullptr)));
  AddScreen(loop->main.screens, &screen);
  SetPictureReadsDeferred(false);
  WatchLinkedReplay(screen);
  // Games the score server could not take on an earlier visit go up now.
  ResendQueuedUploads();
  loop->lastResendMs = ClockMs();
  emscripten_set_visibilitychange_callback(loop, false, PageVisibilityChanged);
  StartMainLoop(loop->main);
  // 0 frames a second: the browser's own display rate; the loop itself
  // draws at most every 16 ms.
  emscripten_set_main_loop_arg(RunOneFrame, loop, 0, 1);
  return 0;
}
