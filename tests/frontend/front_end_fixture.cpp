/*
 * Implements the front-end fixture: SetUp runs the persistence fixture's setup, takes the headless
 * screen, resets the game modules and enters the title menu, and TearDown resets the modules
 * before the persistence teardown. Frame drives one main-loop step of key presses, an optional
 * left click and an update. Type, FinishMenuFadeIn and CloseCircleAfterFall are loops over Frame.
 * DrawFrame records the sprites of one Draw call, which FindDraw and DrawIndex then search by
 * texture.
 */
#include "frontend/front_end_fixture.h"

#include "match/player.h"
#include "frontend/title_menu.h"
#include "scene/death_circle_drawing.h"
#include "game/engine_screen.h"
#include "persistence/loopback_server.h"
#include "persistence/score_client.h"
#include "render/sprite.h"
#include "shell/input.h"
#include "support/game_fixture.h"

void FrontEndTest::SetUp() {
  PersistenceTest::SetUp();
  screen = &HeadlessGameScreen();
  ResetGameModules();  // the front end's modules too
  textInputLimit = 16;  // as the screen's content loading leaves it
  SetGameState(*screen, TitleMenu);
  EnterTitleMenu(GameMenu(), GameShade());
}

void FrontEndTest::TearDown() {
  ResetGameModules();
  PersistenceTest::TearDown();
}

void FrontEndTest::Frame(const std::vector<int>& keys, bool click, double seconds) {
  BeginInputFrame();
  for (int key : keys) {
    KeyRecord record;
    record.scancode = uint8_t(key);
    record.sym = key;
    // Only printable ASCII (32 to 126) carries a character; a key such as Escape gets 0.
    record.unicode = key >= 32 && key <= 126 ? uint16_t(key) : 0;
    InputKeyDown(record);
    // The key goes down and up in the same frame, so it counts as a press but is not held into the
    // next frame.
    InputKeyUp(record.scancode);
  }
  if (click) InputMouseButtonDown(uint8_t(1));
  screen->Update(seconds);
}

void FrontEndTest::Type(const char* text) {
  for (const char* c = text; *c != '\0'; ++c) Frame({int(*c)});
}

void FrontEndTest::FinishMenuFadeIn() {
  // The 200-frame cap, about 3.3 s at kFrame, makes a fade that never ends fail the test rather
  // than hang it.
  for (int i = 0; i < 200 && GameMenu().fadingIn; ++i) Frame();
}

void FrontEndTest::StartOpenGame() {
  screen->RestartGame();
  OpenDeathCircleNow();
  GameShade().minAlpha = 0.0f;
}

void FrontEndTest::PutPlayerAboutToSink() {
  Player& player = screen->match.player;
  player.x = 100.0f;
  player.y = 300.0f;
  player.airborne = true;
  player.z = -81.0f;
  player.vz = -100.0f;
  player.stunTimer = 5.0;
}

void FrontEndTest::CloseCircleAfterFall() {
  for (int i = 0; i < 300 && !GameMatch().circle.AtRest(); ++i) Frame();
}

std::vector<DrawRecord> FrontEndTest::DrawFrame() {
  ClearRecordedDraws();
  StartDrawRecording();
  screen->Draw();
  StopDrawRecording();
  std::vector<DrawRecord> draws = RecordedDraws();
  // Clearing again here keeps these draws out of any later recording.
  ClearRecordedDraws();
  return draws;
}

const DrawRecord* FindDraw(const std::vector<DrawRecord>& draws, const Texture* texture) {
  for (const DrawRecord& draw : draws)
    if (draw.texture == texture) return &draw;
  return nullptr;
}

int DrawIndex(const std::vector<DrawRecord>& draws, const Texture* texture) {
  for (size_t i = 0; i < draws.size(); ++i)
    if (draws[i].texture == texture) return int(i);
  return -1;
}

bool WaitForRankAnswer(std::chrono::milliseconds timeout) {
  return WaitUntil([] { return !rankPending.load(); }, timeout);
}
