// The settings file: where it lives, what a damaged one does, and that
// writing it keeps what the player wrote.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>

#include "game/screen_shake.h"
#include "persistence/data_folder.h"
#include "settings/settings_format.h"
#include "settings/settings_help.h"
#include "settings_fixture.h"

namespace {

TEST_F(SettingsTest, LivesUnderXdgConfigHomeOrDotConfig) {
  EXPECT_EQ(SettingsPath(), SettingsFile());
  SetEnv("XDG_CONFIG_HOME", "relative/ignored");
  SetEnv("HOME", "/home/sailor/");
  EXPECT_EQ(SettingsPath(), "/home/sailor/.config/brinebash/settings");
}

TEST_F(SettingsTest, MissingFileGivesDefaultsQuietlyAndIsNotCreated) {
  testing::internal::CaptureStderr();
  LoadSettings();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(settings.volume, 100);
  EXPECT_FALSE(settings.muted);
  EXPECT_EQ(settings.shake, ShakeLevel::Full);
  EXPECT_FALSE(ReadBytes(SettingsFile()).has_value());
}

TEST_F(SettingsTest, ReadValuesReachSoundAndShake) {
  CreateFolders(configHome + "/brinebash");
  WriteBytes(SettingsFile(), "volume = 50\nshake = half\n");
  LoadSettings();
  EXPECT_EQ(MasterVolume(), 50);
  EXPECT_EQ(shakeViewScale, 0.5f);

  WriteBytes(SettingsFile(), "volume = 50\nmute = yes\nshake = off\n");
  LoadSettings();
  EXPECT_EQ(MasterVolume(), 0);
  EXPECT_EQ(shakeViewScale, 0.0f);
}

// Each bad file: the defaults (or the good values beside a bad one), the
// named number of lines on stderr, and the file left exactly as it was.
TEST_F(SettingsTest, BadFilesGiveDefaultsAComplaintAndStayUntouched) {
  struct Case {
    const char* name;
    std::string bytes;
    int volume;
    size_t complaints;
  } cases[] = {
      {"bad value", "volume = loud\nshake = wobbly\n", 100, 2},
      {"out of range", "volume = 250\n", 100, 1},
      {"negative", "volume = -10\n", 100, 1},
      {"good beside bad", "volume = 30\nmute = perhaps\n", 30, 1},
      {"no equals sign", "volume 30\n", 100, 1},
      {"binary", std::string("volume = 30\n\0\xff\x01", 15), 100, 1},
      {"huge", "volume = 30\n" + std::string(70000, '#') + "\n", 100, 1},
  };
  CreateFolders(configHome + "/brinebash");
  for (const Case& c : cases) {
    WriteBytes(SettingsFile(), c.bytes);
    testing::internal::CaptureStderr();
    LoadSettings();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.volume, c.volume) << c.name;
    EXPECT_EQ(size_t(std::count(said.begin(), said.end(), '\n')), c.complaints) << c.name << ": " << said;
    EXPECT_NE(said.find(SettingsFile()), std::string::npos) << c.name;
    EXPECT_EQ(ReadBytes(SettingsFile()), c.bytes) << c.name;
  }
}

TEST_F(SettingsTest, AFolderInTheFilesPlaceIsSurvived) {
  CreateFolders(SettingsFile());
  testing::internal::CaptureStderr();
  LoadSettings();
  EXPECT_EQ(settings.volume, 100);
  settings.volume = 40;
  EXPECT_FALSE(SaveSettingsTo(SettingsPath()));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  struct stat info;
  ASSERT_EQ(stat(SettingsFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(SettingsTest, SavingKeepsCommentsAndUnknownKeysAndReplacesBadValues) {
  CreateFolders(configHome + "/brinebash");
  WriteBytes(SettingsFile(), "# my sound\nvolume = 20\nfuture = thing\nshake = wobbly\n");
  testing::internal::CaptureStderr();
  LoadSettings();
  testing::internal::GetCapturedStderr();
  settings.volume = 30;
  SaveSettings();
  EXPECT_EQ(ReadBytes(SettingsFile()),
            "# my sound\nvolume = 30\nfuture = thing\nshake = full\n"
            "# yes: no sound at all (M in the game).\nmute = no\n");
  EXPECT_EQ(FilesIn(configHome + "/brinebash"), std::vector<std::string>{"settings"});

  // What was written reads back the same.
  LoadSettings();
  EXPECT_EQ(settings.volume, 30);
}

TEST_F(SettingsTest, AFreshFileNamesEveryKeyAndReadsBack) {
  settings.volume = 70;
  settings.muted = true;
  settings.shake = ShakeLevel::Off;
  ASSERT_TRUE(SaveSettingsTo(SettingsPath()));
  ResetSettings();
  LoadSettings();
  EXPECT_EQ(settings.volume, 70);
  EXPECT_TRUE(settings.muted);
  EXPECT_EQ(settings.shake, ShakeLevel::Off);
  std::string text = *ReadBytes(SettingsFile());
  EXPECT_EQ(text.rfind("# ", 0), 0u) << text;
}

TEST(SettingsHelp, NamesTheFileAndEveryKey) {
  std::string help = SettingsHelpText();
  for (const char* word : {"~/.config/brinebash/settings", "volume", "mute", "shake", "full", "half", "off"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  EXPECT_EQ(help.back(), '\n');
}

}  // namespace
