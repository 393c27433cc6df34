#pragma once
// The headless game screen in the title menu, with the data folder, the
// answer folder and the score server of the persistence fixture, and helpers
// that press keys for one update and record one frame's draws.

#include <chrono>
#include <initializer_list>
#include <vector>

#include "persistence/persistence_fixture.h"
#include "render/backend.h"

class EngineScreen;
struct Texture;

constexpr double kFrame = 1.0 / 60.0;

class FrontEndTest : public PersistenceTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // One main-loop iteration: the frame's presses are forgotten, the keys go
  // down (with their characters) and up again, the left button is pressed
  // when asked, then the screen updates.
  void Frame(const std::vector<int>& keys = {}, bool click = false, double seconds = kFrame);
  // Types the text, one character per frame.
  void Type(const char* text);
  // Updates without input until the title menu's fade-in has ended.
  void FinishMenuFadeIn();
  // A game in Playing with the death circle fully open.
  void StartOpenGame();
  // Puts the player's figure beside the ship, low enough to sink in its next
  // update (the screen then turns to GameOver).
  void PutPlayerAboutToSink();
  // Updates until the death circle has closed after a fall.
  void CloseCircleAfterFall();

  // The draws of one frame of the game screen.
  std::vector<DrawRecord> DrawFrame();

  EngineScreen* screen = nullptr;
};

// The first recorded draw of the texture, or nullptr.
const DrawRecord* FindDraw(const std::vector<DrawRecord>& draws, const Texture* texture);
// Where the texture is drawn in the list, -1 when it is not.
int DrawIndex(const std::vector<DrawRecord>& draws, const Texture* texture);

// Waits (briefly polling) until no rank answer is awaited.
bool WaitForRankAnswer(std::chrono::milliseconds timeout = std::chrono::milliseconds(5000));
