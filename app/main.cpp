// Brinebash: start-up, the main loop and shutdown.

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/engine_screen.h"
#include "persistence/score_client.h"
#include "render/picture_prefetch.h"
#include "render/sprite.h"
#include "render/texture.h"
#include "persistence/waited_download.h"
#include "persistence/replay_files.h"
#include "app/verify_command.h"
#include "game/watch.h"
#include "settings/settings.h"
#include "shell/asset_folder.h"
#include "shell/check.h"
#include "app/command_line.h"
#include "shell/gamepad_device.h"
#include "shell/heap_reuse.h"
#include "shell/main_loop.h"
#include "shell/platform.h"
#include "shell/screen_stack.h"
#include "shell/start_failure.h"
#include "render/video.h"
#include "render/window_mode.h"

namespace {

// A failed check must not leave the display in the game's video mode.
void QuitSdlOnFatal() {
  StopPicturePrefetch();
  StopPlatform();
}

// After the first frame, the pictures it did not show are read and uploaded
// a few at a time, about this many pixels an iteration (a few milliseconds
// when the reading thread has them ready).
constexpr uint32_t kIdleUploadPixels = 512 * 1024;

// Reads every picture the MANIFEST lists on a second core, while SDL and GL
// start on this one.
void StartReadingPictures(const std::string& assets) {
  std::vector<std::string> pictures;
  for (const std::string& name : ManifestFiles(assets).value_or(std::vector<std::string>{})) {
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0)
      pictures.push_back(AssetPath(name.c_str()));
  }
  StartPicturePrefetch(std::move(pictures));
}

// Whatever way main ends, the reading thread is stopped and its pictures freed.
struct PrefetchStopper {
  ~PrefetchStopper() { StopPicturePrefetch(); }
};

std::string WorkingFolder() {
  char folder[4096];
  return getcwd(folder, sizeof folder) ? folder : "";
}

}  // namespace

int main(int argc, char** argv) {
  KeepFreedMemoryForReuse();
  const ParsedGameOptions parsed = ParseGameCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::fprintf(stderr, "brinebash: %s\n%s", parsed.error.c_str(), GameUsageText().c_str());
    return 2;
  }
  if (parsed.options.help || parsed.options.version) {
    std::fputs((parsed.options.help ? GameUsageText() : GameVersionText()).c_str(), stdout);
    return 0;
  }

  // --verify replays a game by the rules alone: no window, picture or data folder.
  if (!parsed.options.verify.empty()) return RunVerifyCommand(parsed.options.verify.c_str());

  // Found before any window opens, so that a missing install says so plainly.
  const std::vector<std::string> places =
      AssetFolderCandidates(std::getenv("BRINEBASH_DATA_DIR"), OwnExecutablePath(), WorkingFolder());
  const std::string assets = FindAssetFolder(places);
  if (assets.empty()) {
    std::fprintf(stderr, "%s\n", MissingAssetsMessage(places).c_str());
    return 1;
  }
  UseAssetFolder(assets);

  // --replay watches a recorded game.
  std::optional<Replay> toWatch;
  if (!parsed.options.replay.empty()) {
    std::string problem;
    if (IsReplayUrl(parsed.options.replay)) {
      // From a server, through the same cache and checks as the world's best page.
      RemoteReplay remote = FetchRemoteReplay(parsed.options.replay, ReplayCache(ReplayCacheFolder()));
      if (!remote.cacheProblem.empty())
        std::fprintf(stderr, "brinebash: cannot keep the replay in the cache: %s\n", remote.cacheProblem.c_str());
      toWatch = std::move(remote.replay);
      problem = remote.problem;  // it names the address
    } else {
      toWatch = ReadReplayFile(parsed.options.replay, problem);
      if (!toWatch) problem = parsed.options.replay + ": " + problem;
    }
    if (!toWatch) {
      std::fprintf(stderr, "brinebash: %s\n", problem.c_str());
      return 2;
    }
  }

  StartReadingPictures(assets);
  PrefetchStopper stopPrefetch;

  if (!StartPlatform(PlatformParts::Everything)) {
    ExplainStartFailure(StartStep::Sdl);
    return 1;
  }
  SetFatalCheckCleanup(QuitSdlOnFatal);

  OpenVideoMode(!parsed.options.window);
  if (!StartPictureAndFontLibraries()) {
    ExplainStartFailure(StartStep::FontLibrary);
    FatalCheckFailed("TTF_Init() >= 0", "main", __LINE__);
  }
  StartMusicDecoders();
  if (!OpenAudioDevice()) {
    ExplainStartFailure(StartStep::Audio);
    FatalCheckFailed("Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) >= 0", "main", __LINE__);
  }
  SetupGlState();
  PlayerSettings settings;
  settings.Load();
  StartGamepads();

  // The first frame reads and uploads the pictures it draws; the rest follow
  // in the loop.
  SetPictureReadsDeferred(true);
  MainLoop loop;
  // Freed after the loop, while the window and its GL context still stand.
  auto screen = std::make_unique<EngineScreen>(settings, loop.running);
  screen->match.random.Seed(uint32_t(std::time(nullptr)));
  AddScreen(loop.screens, screen.get());
  SetPictureReadsDeferred(false);
  if (toWatch) StartWatching(*screen, std::move(*toWatch));
  // Games the score server could not take last time go up in the background.
  ResendQueuedUploads();
  StartMainLoop(loop);

  LoopPlatform platform{PollGameEvent, ClearFrame, SwapFrame, [&screen] { screen->files.profile.Save(); },
                        SleepMilliseconds};
  bool picturesPending = true;
  while (loop.running) {
    WatchGamepads();
    RunLoopIteration(loop, platform);
    if (picturesPending) {
      picturesPending = ReadDeferredPictures(kIdleUploadPixels);
      if (!picturesPending) StopPicturePrefetch();
    }
    // Each picture read is drawn once, tiny, into the frame the next draw
    // clears, so that its kind of draw is ready before play needs it; one
    // a loop, so that what the renderer compiles for them never piles up
    // into one long frame.
    if (Texture* texture = TakePictureToPrime()) {
      SetViewProjection(0.0f, 0.0f);
      PrimeDrawing(texture);
    }
  }

  ClearScreens(loop.screens);
  screen.reset();
  StopGamepads();
  CloseAudioDevice();
  StopPlatform();
  return 0;
}
