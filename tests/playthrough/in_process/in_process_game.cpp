/*
 * Runs the real program inside the test process. The constructor sets the environment, starts SDL
 * and its libraries, seeds the match, hands the game screen to the screen stack and starts the
 * main loop. Each Iterate then runs one loop iteration. Under the scripted clock it first moves a
 * file-level fake clock 16 ms and can skip drawing. Input methods only push synthesized SDL
 * events, which the loop reads on its next iteration. The fake clock, the capture request and the
 * capture target are file-level, so every instance shares them.
 */
#include "playthrough/in_process/in_process_game.h"

#include <GL/gl.h>
#include <stdlib.h>

#include "game/engine_screen.h"
#include "playthrough/support/process.h"
#include "support/gl_driver.h"
#include "shell/clock.h"
#include "shell/main_loop.h"
#include "shell/platform.h"
#include "match/random.h"
#include "shell/screen_stack.h"
#include "render/video.h"
#include "support/key_places.h"

namespace {

// Starts at 1000 and grows 16 per scripted iteration; GameSeconds subtracts the 1000, so after 63
// iterations fakeNow is 2008 and the game time is 1.008 s.
uint32_t fakeNow = 1000;
uint32_t FakeClock() { return fakeNow; }

// Set by Iterate and cleared only when SwapKeepingFrame has read a frame back; keptFrame points at
// the instance's frame from the end of a successful start-up until the destructor.
bool keepNextFrame = false;
Image* keptFrame = nullptr;

bool PollEvent(SDL_Event* event) { return SDL_PollEvent(event) != 0; }

void SwapKeepingFrame() {
  if (keepNextFrame && keptFrame) {
    // Waits until drawing has finished, so the back buffer holds the whole frame before it is read
    // and swapped.
    glFinish();
    Image image = BlankImage(1024, 768);
    std::vector<uint8_t> rows(size_t(1024) * 768 * 4);
    // A pack alignment of 1 keeps each row at exactly 1024 * 4 bytes, which the row copy below
    // relies on.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadBuffer(GL_BACK);
    glReadPixels(0, 0, 1024, 768, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
    // Output row 0 takes GL row 767 (bytes 767*4096 up to 768*4096), and so on down.
    for (int y = 0; y < 768; ++y) {
      // GL's rows go bottom up.
      std::copy(&rows[size_t(767 - y) * 1024 * 4], &rows[size_t(768 - y) * 1024 * 4],
                &image.rgba[size_t(y) * 1024 * 4]);
    }
    // Alpha is forced opaque so that checks do not depend on what the back buffer's alpha holds.
    for (size_t i = 3; i < image.rgba.size(); i += 4) image.rgba[i] = 255;
    *keptFrame = std::move(image);
    keepNextFrame = false;
  }
  SwapFrame();
}

void Sleep(uint32_t ms) { SDL_Delay(ms); }

// The scripted clock is the test's own: nothing to sleep for. The real one
// sleeps as the program does. A quit saves the profile, as the program does.
LoopPlatform PlatformFor(EngineScreen& screen, bool realClock) {
  // A null sleep lets the scripted clock run without waiting for the next frame to be due.
  return LoopPlatform{PollEvent, ClearFrame, SwapKeepingFrame, [&screen] { screen.files.profile.Save(); },
                      realClock ? Sleep : nullptr};
}

void Push(SDL_Event& event) { SDL_PushEvent(&event); }

SDL_Event KeyEvent(Uint8 type, SDLKey key, uint16_t unicode) {
  SDL_Event event{};
  event.type = type;
  event.key.type = type;
  event.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = UsScancode(int(key));
  event.key.keysym.sym = key;
  event.key.keysym.mod = KMOD_NONE;
  // Characters come with key presses only while SDL translates them.
  event.key.keysym.unicode = type == SDL_KEYDOWN && SDL_EnableUNICODE(-1) == 1 ? unicode : 0;
  return event;
}

}  // namespace

InProcessGame::InProcessGame(const std::string& xvfbLog, const std::string& dataHome,
                             const std::string& serverUrl, uint32_t seed, Clock clock)
    : clock(clock) {
  xServer = std::make_unique<PrivateXServer>(xvfbLog);
  if (!xServer->Started()) {
    problem = "Xvfb did not start";
    return;
  }
  // Set before StartPlatform, because SDL and the program read them during start-up.
  setenv("DISPLAY", xServer->Display().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  setenv("XDG_CONFIG_HOME", dataHome.c_str(), 1);
  if (serverUrl.empty()) {
    unsetenv("BRINEBASH_SCORE_SERVER");
  } else {
    setenv("BRINEBASH_SCORE_SERVER", serverUrl.c_str(), 1);
  }

  KeepGlDriverLoaded();
  // The program's own start-up, with a fixed seed and the test's clock.
  SetClockSource(clock == Clock::Scripted ? FakeClock : nullptr);
  if (!StartPlatform(PlatformParts::Everything)) {
    problem = std::string("SDL_Init: ") + PlatformError();
    return;
  }
  OpenVideoMode(true);
  if (!StartPictureAndFontLibraries()) {
    problem = "TTF_Init failed";
    return;
  }
  StartMusicDecoders();
  if (!OpenAudioDevice()) {
    problem = "Mix_OpenAudio failed";
    return;
  }
  SetupGlState();
  settings.Load();
  screen = std::make_unique<EngineScreen>(settings, loop.running);
  screen->match.random.Seed(seed);
  AddScreen(loop.screens, screen.get());
  StartMainLoop(loop);
  // Set only after start-up has succeeded, so a failed start leaves no capture target.
  keptFrame = &frame;
  started = true;
}

InProcessGame::~InProcessGame() {
  keptFrame = nullptr;
  SetClockSource(nullptr);
  ShutDown();
}

void InProcessGame::ShutDown() {
  // Makes ShutDown safe to call again, as the destructor does after an explicit call, and a no-op
  // when start-up failed.
  if (!started || shutDown) return;
  shutDown = true;
  // As the program does: the screen and its pictures go before the window.
  ClearScreens(loop.screens);
  screen.reset();
  CloseAudioDevice();
  StopPlatform();
}

bool InProcessGame::Iterate(bool keepFrame) {
  if (!loop.running) return false;
  if (clock == Clock::Real) {
    // On the real clock an iteration may not draw, so a pending request is kept until a frame is
    // read back.
    keepNextFrame = keepNextFrame || keepFrame;
    RunLoopIteration(loop, PlatformFor(*screen, true));
    return loop.running;
  }
  fakeNow += 16;
  keepNextFrame = keepFrame;
  // With drawEvery 4, iterationsSinceDraw counts 1, 2, 3 (drawing skipped) and the fourth call
  // resets it to 0 and draws; a frame to be kept always draws.
  if (!keepFrame && drawEvery > 1 && ++iterationsSinceDraw < drawEvery) {
    loop.lastDrawTime = fakeNow;  // to the loop, a frame was just drawn
  } else {
    iterationsSinceDraw = 0;
  }
  RunLoopIteration(loop, PlatformFor(*screen, false));
  return loop.running;
}

bool InProcessGame::Run(double seconds) {
  if (clock == Clock::Real) {
    const double end = GameSeconds() + seconds;
    while (GameSeconds() < end)
      if (!Iterate()) return false;
    return true;
  }
  // Rounded to whole iterations: 1.2 s is 75 iterations and 4.0 s is 250.
  const int iterations = int(seconds / 0.016 + 0.5);
  for (int i = 0; i < iterations; ++i)
    if (!Iterate()) return false;
  return true;
}

bool InProcessGame::IterateUntil(const std::function<bool()>& done, double seconds) {
  // The deadline is in wall-clock time, not game time.
  const double end = NowSeconds() + seconds;
  while (!done()) {
    if (NowSeconds() > end || !Iterate()) return false;
  }
  return true;
}

const Image& InProcessGame::NextFrame() {
  Iterate(true);
  // Iterates again while the capture request is still pending and the loop still runs.
  while (keepNextFrame && Iterate()) {
  }
  return frame;
}

void InProcessGame::KeyDown(SDLKey key, uint16_t unicode) {
  SDL_Event event = KeyEvent(SDL_KEYDOWN, key, unicode);
  Push(event);
}

void InProcessGame::KeyUp(SDLKey key) {
  SDL_Event event = KeyEvent(SDL_KEYUP, key, 0);
  Push(event);
}

void InProcessGame::Tap(SDLKey key, uint16_t unicode) {
  // Down and up each get their own iteration, so the game sees the key held for one frame.
  KeyDown(key, unicode);
  Iterate();
  KeyUp(key);
  Iterate();
}

void InProcessGame::Type(const std::string& text) {
  for (char c : text) {
    // 'A' becomes the key 'a' with the character 65; other bytes serve as their own keysym, so '&'
    // is key 38.
    const SDLKey key = c >= 'A' && c <= 'Z' ? SDLKey(c - 'A' + 'a') : SDLKey(static_cast<unsigned char>(c));
    Tap(key, uint16_t(static_cast<unsigned char>(c)));
  }
}

void InProcessGame::MovePointer(int x, int y) {
  SDL_Event event{};
  event.type = SDL_MOUSEMOTION;
  event.motion.type = SDL_MOUSEMOTION;
  // Clamped before the Uint16 cast so that a negative value cannot wrap; -5 becomes 0 and 2000
  // becomes 1023.
  event.motion.x = Uint16(x < 0 ? 0 : x > 1023 ? 1023 : x);
  event.motion.y = Uint16(y < 0 ? 0 : y > 767 ? 767 : y);
  Push(event);
}

void InProcessGame::Click() {
  SDL_Event down{};
  down.type = SDL_MOUSEBUTTONDOWN;
  down.button.type = SDL_MOUSEBUTTONDOWN;
  down.button.button = SDL_BUTTON_LEFT;
  down.button.state = SDL_PRESSED;
  Push(down);
  SDL_Event up = down;
  up.type = SDL_MOUSEBUTTONUP;
  up.button.type = SDL_MOUSEBUTTONUP;
  up.button.state = SDL_RELEASED;
  Push(up);
}

void InProcessGame::HoldWasd(bool w, bool a, bool s, bool d) {
  const SDLKey keys[4] = {SDLK_w, SDLK_a, SDLK_s, SDLK_d};
  const bool want[4] = {w, a, s, d};
  for (int i = 0; i < 4; ++i) {
    // Only changes are pushed, and held remembers the last state, so calling again with the same
    // keys queues nothing.
    if (want[i] && !held[i]) KeyDown(keys[i], uint16_t(keys[i]));
    if (!want[i] && held[i]) KeyUp(keys[i]);
    held[i] = want[i];
  }
}

double InProcessGame::GameSeconds() const {
  return clock == Clock::Real ? ClockMs() / 1000.0 : (fakeNow - 1000) / 1000.0;
}
