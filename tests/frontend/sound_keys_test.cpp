// M, - and + in the game: the master volume and mute, how the game's own
// volumes sit under them, the file that keeps them and the bar that shows
// them.

#include "frontend/sound_keys.h"

#include <gtest/gtest.h>

#include "frontend/volume_bar.h"
#include "game/engine_screen.h"
#include "render/backend.h"
#include "settings/settings_fixture.h"
#include "shell/input.h"
#include "shell/keys.h"
#include "support/game_fixture.h"

namespace {

// Each test starts a headless game and loads the player settings into it; teardown resets the game
// modules before the settings fixture cleans up after itself.
class SoundKeysTest : public SettingsTest {
 protected:
  void SetUp() override {
    SettingsTest::SetUp();
    StartHeadlessGame();
    GameSettings().Load();
  }
  void TearDown() override {
    ResetGameModules();
    SettingsTest::TearDown();
  }

  // Presses and releases one key within a single input frame, then runs only the sound-key
  // handler, not the whole screen update; `keypad` says whether the keypad's - and + count as
  // volume keys.
  static void Press(int sym, bool keypad = true) {
    BeginInputFrame();
    InputKeyDown(KeyRecord{uint8_t(sym), sym, 0, 0});
    InputKeyUp(uint8_t(sym));
    UpdateSoundKeys(GameVolumeBar(), GameSettings(), keypad);
  }
};

// Each volume key moves the volume by 10, and a raise at 100 stays at 100; the settings value and
// the master volume must agree after every press.
TEST_F(SoundKeysTest, MinusAndPlusStepTheVolumeWithinItsEnds) {
  struct Step {
    int key;
    int volume;
  } steps[] = {{kKeyMinus, 90},         {kKeyKeypadMinus, 80}, {kKeyPlus, 90},
               {kKeyEquals, 100},       {kKeyKeypadPlus, 100}, {kKeyMinus, 90}};
  for (const Step& s : steps) {
    Press(s.key);
    EXPECT_EQ(GameSettings().values.volume, s.volume) << s.key;
    EXPECT_EQ(MasterVolume(), s.volume) << s.key;
  }
  // From 90, twelve steps of 10 would reach -30, so this checks the volume stops at 0.
  for (int i = 0; i < 12; ++i) Press(kKeyMinus);
  EXPECT_EQ(GameSettings().values.volume, 0);
}

// Watching a recorded game takes the keypad's - and + for its speed; the
// main keyboard's still turn the volume.
TEST_F(SoundKeysTest, WithoutTheKeypadOnlyTheMainKeysTurnTheVolume) {
  Press(kKeyKeypadMinus, false);
  Press(kKeyKeypadPlus, false);
  EXPECT_EQ(GameSettings().values.volume, 100);
  // A bar time of 0 means the ignored keypad presses did not show the bar either.
  EXPECT_EQ(GameVolumeBar().time, 0.0);
  Press(kKeyMinus, false);
  EXPECT_EQ(GameSettings().values.volume, 90);
}

TEST_F(SoundKeysTest, MTogglesMuteAndAVolumeKeyUnmutes) {
  Press(kKeyM);
  EXPECT_TRUE(GameSettings().values.muted);
  EXPECT_EQ(MasterVolume(), 0);
  EXPECT_EQ(MixerChannelVolume(), 0);
  Press(kKeyM);
  EXPECT_FALSE(GameSettings().values.muted);
  EXPECT_EQ(MasterVolume(), 100);

  // Muting and then pressing - both unmutes and lowers the volume from 100 to 90.
  Press(kKeyM);
  Press(kKeyMinus);
  EXPECT_FALSE(GameSettings().values.muted);
  EXPECT_EQ(MasterVolume(), 90);
}

// At a master volume of 50 the game's music volume is halved: 65 gives 32 (32.5 with the fraction
// dropped), and 20 gives 10.
TEST_F(SoundKeysTest, TheGamesOwnVolumesKeepTheirRatiosUnderTheMasterVolume) {
  for (int i = 0; i < 5; ++i) Press(kKeyMinus);
  ASSERT_EQ(MasterVolume(), 50);
  SetMusicVolume(65);
  EXPECT_EQ(CurrentMusicVolume(), 65);
  EXPECT_EQ(MixerMusicVolume(), 32);
  SetMusicVolume(20);
  EXPECT_EQ(MixerMusicVolume(), 10);
  // The mixer multiplies each sound's own volume (100, 50, 128) by this.
  EXPECT_EQ(MixerChannelVolume(), 64);
}

TEST_F(SoundKeysTest, EachChangeIsKeptAndNoChangeWritesNothing) {
  // The volume does not change, so no settings file is written, but the bar is still shown.
  Press(kKeyPlus);  // already at 100
  EXPECT_FALSE(ReadBytes(SettingsFile()).has_value());
  EXPECT_GT(GameVolumeBar().time, 0.0) << "the bar still shows where the volume is";

  Press(kKeyMinus);
  Press(kKeyM);
  // Clearing the settings and loading them again shows that both the lower volume and the mute
  // were saved to the file.
  GameSettings() = PlayerSettings();
  GameSettings().Load();
  EXPECT_EQ(GameSettings().values.volume, 90);
  EXPECT_TRUE(GameSettings().values.muted);
}

// Keys that carry typed characters on the name-entry screen go into the name, so they change
// neither the volume nor the mute and do not show the bar.
TEST_F(SoundKeysTest, TypedNamesKeepTheirMsAndMinuses) {
  EngineScreen& screen = StartHeadlessGame();
  GameSettings().Load();
  SetGameState(screen, NameEntry);
  BeginInputFrame();
  InputKeyDown(KeyRecord{uint8_t(kKeyM), kKeyM, 0, 'm'});
  InputKeyDown(KeyRecord{uint8_t(kKeyMinus), kKeyMinus, 0, '-'});
  screen.Update(1.0 / 60.0);
  EXPECT_FALSE(GameSettings().values.muted);
  EXPECT_EQ(GameSettings().values.volume, 100);
  EXPECT_EQ(GameVolumeBar().time, 0.0);
}

// The bar: ten notches, lit by the volume, dim while muted; it fades over
// its last half second and then is gone.
TEST_F(SoundKeysTest, TheBarShowsTheChangeThenFades) {
  Press(kKeyMinus);
  Press(kKeyMinus);
  Press(kKeyMinus);  // 70
  // Records only the bar's own draws, so the checks below count just its pictures.
  auto drawn = [] {
    ClearRecordedDraws();
    StartDrawRecording();
    DrawVolumeBar(GameVolumeBar(), GameSettings().values);
    StopDrawRecording();
    return RecordedDraws();
  };
  auto count = [](const std::vector<DrawRecord>& draws, const Texture* picture) {
    int n = 0;
    for (const DrawRecord& d : draws) n += d.texture == picture;
    return n;
  };
  const VolumeBarPictures& p = GameVolumeBar().pictures;
  std::vector<DrawRecord> draws = drawn();
  // The 12 draws are the panel, one speaker and ten notches; at 70, seven notches are lit.
  ASSERT_EQ(draws.size(), 12u);
  EXPECT_EQ(draws[0].texture, p.panel);
  EXPECT_EQ(draws[0].alpha, 1.0f);
  EXPECT_EQ(count(draws, p.speaker), 1);
  EXPECT_EQ(count(draws, p.notchOn), 7);
  EXPECT_EQ(count(draws, p.notchOff), 3);
  // Inside the view, top right.
  EXPECT_LE(draws[0].x[1], 1024.0f);
  EXPECT_GE(draws[0].y[0], 0.0f);
  EXPECT_GT(draws[0].x[0], 512.0f);

  Press(kKeyM);
  draws = drawn();
  EXPECT_EQ(count(draws, p.speakerMuted), 1);
  EXPECT_EQ(count(draws, p.notchOn), 0);

  // This moves the bar to the middle of its fade, so its opacity is 0.5; a further full fade time
  // puts it past the end, and nothing is drawn.
  UpdateVolumeBar(GameVolumeBar(), kVolumeBarShown - kVolumeBarFade / 2);
  draws = drawn();
  ASSERT_FALSE(draws.empty());
  EXPECT_NEAR(draws[0].alpha, 0.5f, 1e-5f);
  UpdateVolumeBar(GameVolumeBar(), kVolumeBarFade);
  EXPECT_TRUE(drawn().empty());
}

}  // namespace
