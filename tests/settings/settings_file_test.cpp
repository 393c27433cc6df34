// The settings file: where it lives, what a damaged one does, and that
// writing it keeps what the player wrote.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>

#include "persistence/data_folder.h"
#include "settings/settings_format.h"
#include "settings/settings_help.h"
#include "settings_fixture.h"

namespace {

TEST_F(SettingsTest, LivesUnderXdgConfigHomeOrDotConfig) {
  // The fixture's SetUp sets an absolute XDG_CONFIG_HOME, and the path lies under it.
  EXPECT_EQ(SettingsPath(), SettingsFile());
  // A relative XDG_CONFIG_HOME is not used. The path falls back to HOME plus "/.config", and
  // HOME's trailing slash does not double: "/home/sailor/" gives
  // "/home/sailor/.config/brinebash/settings".
  SetEnv("XDG_CONFIG_HOME", "relative/ignored");
  SetEnv("HOME", "/home/sailor/");
  EXPECT_EQ(SettingsPath(), "/home/sailor/.config/brinebash/settings");
}

TEST_F(SettingsTest, MissingFileGivesDefaultsQuietlyAndIsNotCreated) {
  testing::internal::CaptureStderr();
  // With no file, Load gives the defaults: volume 100, not muted and full shake. It writes nothing
  // to stderr and does not create the file.
  settings.Load();
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(settings.values.volume, 100);
  EXPECT_FALSE(settings.values.muted);
  EXPECT_EQ(settings.values.shake, ShakeLevel::Full);
  EXPECT_FALSE(ReadBytes(SettingsFile()).has_value());
}

TEST_F(SettingsTest, ReadValuesReachSoundAndShake) {
  // The brinebash folder must exist before WriteBytes can put the file in it.
  CreateFolders(configHome + "/brinebash");
  WriteBytes(SettingsFile(), "volume = 50\nshake = half\n");
  settings.Load();
  // MasterVolume reflects what was just loaded, so Load applies the values to the sound as well as
  // storing them.
  EXPECT_EQ(MasterVolume(), 50);
  EXPECT_EQ(settings.values.shake, ShakeLevel::Half);

  // With mute = yes the master volume is 0, even though the volume key still reads 50.
  WriteBytes(SettingsFile(), "volume = 50\nmute = yes\nshake = off\n");
  settings.Load();
  EXPECT_EQ(MasterVolume(), 0);
  EXPECT_EQ(settings.values.shake, ShakeLevel::Off);
}

// Each bad file: the defaults (or the good values beside a bad one), the
// named number of lines on stderr, and the file left exactly as it was.
TEST_F(SettingsTest, BadFilesGiveDefaultsAComplaintAndStayUntouched) {
  // For each case, volume is what Load should end with and complaints is how many newline-ended
  // lines stderr should get.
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
  // The folder is made once. Each case overwrites the same file, and Load starts again from the
  // defaults, so one case's values do not carry into the next.
  CreateFolders(configHome + "/brinebash");
  for (const Case& c : cases) {
    WriteBytes(SettingsFile(), c.bytes);
    testing::internal::CaptureStderr();
    settings.Load();
    std::string said = testing::internal::GetCapturedStderr();
    // A value out of the 0 to 100 range (250 or -10) or one that can't be read falls back to 100.
    // A bad mute beside a good volume keeps the 30. For the binary case (15 bytes with a NUL) and
    // the 70000-byte case, the whole file is rejected, so the good first line is lost too.
    EXPECT_EQ(settings.values.volume, c.volume) << c.name;
    EXPECT_EQ(size_t(std::count(said.begin(), said.end(), '\n')), c.complaints) << c.name << ": " << said;
    // Every complaint names the file's path, so the player knows which file to look at.
    EXPECT_NE(said.find(SettingsFile()), std::string::npos) << c.name;
    // Loading never rewrites a bad file: its bytes come back exactly as written.
    EXPECT_EQ(ReadBytes(SettingsFile()), c.bytes) << c.name;
  }
}

TEST_F(SettingsTest, AFolderInTheFilesPlaceIsSurvived) {
  // The settings path is made a folder, which can be neither read nor replaced.
  CreateFolders(SettingsFile());
  testing::internal::CaptureStderr();
  settings.Load();
  EXPECT_EQ(settings.values.volume, 100);
  settings.values.volume = 40;
  EXPECT_FALSE(settings.SaveTo(SettingsPath()));
  std::string said = testing::internal::GetCapturedStderr();
  // Two lines in all: one from Load and one from the failed SaveTo.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 2) << said;
  struct stat info;
  // stat confirms the folder is still there and was not swapped for a file.
  ASSERT_EQ(stat(SettingsFile().c_str(), &info), 0);
  EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST_F(SettingsTest, SavingKeepsCommentsAndUnknownKeysAndReplacesBadValues) {
  CreateFolders(configHome + "/brinebash");
  WriteBytes(SettingsFile(), "# my sound\nvolume = 20\nfuture = thing\nshake = wobbly\n");
  testing::internal::CaptureStderr();
  settings.Load();
  testing::internal::GetCapturedStderr();
  // After a Load that stored 20, only the volume is changed to 30. The unknown key and the comment
  // must stay, the bad shake becomes full, and the missing mute is added at the end with its
  // comment line.
  settings.values.volume = 30;
  settings.Save();
  EXPECT_EQ(ReadBytes(SettingsFile()),
            "# my sound\nvolume = 30\nfuture = thing\nshake = full\n"
            "# yes: no sound at all (M in the game).\nmute = no\n");
  // Only "settings" is in the folder, so saving leaves no temporary or backup file beside it.
  EXPECT_EQ(FilesIn(configHome + "/brinebash"), std::vector<std::string>{"settings"});

  // What was written reads back the same.
  settings.Load();
  EXPECT_EQ(settings.values.volume, 30);
}

// Each file is loaded, the volume turned to 30 and the file saved: only
// that value changes, and every other byte the player wrote stays.
TEST_F(SettingsTest, SavingChangesOnlyTheValuesThatChanged) {
  // These lines are added for keys the file lacks: mute first, then shake. In the "no line end at
  // the end" case, the last line gets a newline before they are added.
  const std::string appendedMute = "# yes: no sound at all (M in the game).\nmute = no\n";
  const std::string appendedShake =
      "# How much hard hits shake the view: full, half or off.\nshake = full\n";
  // Each case fixes the read volume and the exact saved bytes. The spacing around "=",
  // indentation, trailing comments, CRLF endings and leading bytes all stay as they were. An empty
  // value reads as 100 and is written as "volume = 30", with a space put before a comment that
  // followed it. For a key given twice the last one is read (30), and both lines are rewritten.
  const struct {
    const char* name;
    std::string before;
    int volumeRead;
    std::string after;
  } cases[] = {
      {"comments after values",
       "volume = 80     # master volume in percent, 0 to 100\n"
       "mute = no       # yes: no sound at all\n"
       "shake = half    # how much hard hits shake the view: full, half or off\n",
       80,
       "volume = 30     # master volume in percent, 0 to 100\n"
       "mute = no       # yes: no sound at all\n"
       "shake = half    # how much hard hits shake the view: full, half or off\n"},
      {"lines without =, unknown keys, blanks",
       "[brinebash]\n\nsome words of my own\nfuture = thing # later\n  volume=5\nmute = no\nshake = off\n",
       5,
       "[brinebash]\n\nsome words of my own\nfuture = thing # later\n  volume=30\nmute = no\nshake = off\n"},
      {"CRLF line ends", "volume = 10\r\nmute = no\r\nshake = full\r\n", 10,
       "volume = 30\r\nmute = no\r\nshake = full\r\n"},
      {"byte-order mark before the first key", "\xEF\xBB\xBFvolume = 20\nmute = no\nshake = full\n", 20,
       "\xEF\xBB\xBFvolume = 30\nmute = no\nshake = full\n"},
      {"no line end at the end", "# mine\nvolume = 20", 20,
       "# mine\nvolume = 30\n" + appendedMute + appendedShake},
      {"an empty value", "volume =\nmute = no\nshake = full\n", 100,
       "volume = 30\nmute = no\nshake = full\n"},
      {"an empty value before a comment", "volume =# loud\nmute = no\nshake = full\n", 100,
       "volume = 30 # loud\nmute = no\nshake = full\n"},
      {"a key twice", "volume = 20\nvolume = 30\nmute = no\nshake = full\n", 30,
       "volume = 30\nvolume = 30\nmute = no\nshake = full\n"},
  };
  CreateFolders(configHome + "/brinebash");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteBytes(SettingsFile(), c.before);
    testing::internal::CaptureStderr();
    settings.Load();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(settings.values.volume, c.volumeRead);
    settings.values.volume = 30;
    // SaveTo returns true when it wrote the file. The bytes and the folder listing are then
    // checked.
    ASSERT_TRUE(settings.SaveTo(SettingsPath()));
    EXPECT_EQ(ReadBytes(SettingsFile()), c.after);
    EXPECT_EQ(FilesIn(configHome + "/brinebash"), std::vector<std::string>{"settings"});
  }
}

// A file kept elsewhere behind a link is replaced where it lives, as a whole,
// and the link stays; its permissions stay too.
TEST_F(SettingsTest, SavingFollowsALinkToTheFileItLeadsTo) {
  // configHome is root + "/config", so the relative link "../../dotfiles/settings" placed in
  // configHome/brinebash resolves to root/dotfiles/settings.
  const std::string dotfiles = root + "/dotfiles";
  CreateFolders(dotfiles);
  CreateFolders(configHome + "/brinebash");
  for (bool targetExists : {true, false}) {
    SCOPED_TRACE(targetExists ? "to a file" : "to no file yet");
    // Both the link and its target are removed first, so each pass begins with neither.
    std::remove(SettingsFile().c_str());
    std::remove((dotfiles + "/settings").c_str());
    if (targetExists) {
      WriteBytes(dotfiles + "/settings", "volume = 20 # mine\n");
      chmod((dotfiles + "/settings").c_str(), 0640);
    }
    // In the second pass the link points at nothing. Load then sees no file and gets the defaults,
    // and saving creates the target.
    ASSERT_EQ(symlink("../../dotfiles/settings", SettingsFile().c_str()), 0);
    settings.Load();
    settings.values.volume = 30;
    ASSERT_TRUE(settings.SaveTo(SettingsPath()));
    struct stat info;
    ASSERT_EQ(lstat(SettingsFile().c_str(), &info), 0);
    // lstat shows the settings path is still a symbolic link, so the save wrote through it and did
    // not replace the link with a file.
    EXPECT_TRUE(S_ISLNK(info.st_mode));
    std::optional<std::string> text = ReadBytes(dotfiles + "/settings");
    ASSERT_TRUE(text.has_value());
    // rfind(x, 0) == 0 checks that the text starts with x. An existing file keeps its trailing
    // comment. A new one begins with the "# Brinebash" header of a fresh file.
    EXPECT_EQ(text->rfind(targetExists ? "volume = 30 # mine\n" : "# Brinebash", 0), 0u) << *text;
    if (targetExists) {
      ASSERT_EQ(stat((dotfiles + "/settings").c_str(), &info), 0);
      // The 0640 mode set before saving survives, so the replacement keeps the old file's
      // permissions.
      EXPECT_EQ(info.st_mode & 0777, 0640u);
    }
    // No temporary file is left beside the target or beside the link.
    EXPECT_EQ(FilesIn(dotfiles), std::vector<std::string>{"settings"});
    EXPECT_EQ(FilesIn(configHome + "/brinebash"), std::vector<std::string>{"settings"});
  }
}

// What the game could not read whole, is not a file, or would not read back
// is never replaced; the player hears why, once however often it is tried.
TEST_F(SettingsTest, SavingNeverReplacesWhatItCouldNotReadOrReadBack) {
  const std::string folder = configHome + "/brinebash";
  // 2 + 65496 + 1 + 12 = 65511 bytes, 25 under 64 KiB, so the file still reads. Saving it adds the
  // missing mute and shake lines with their comments, and the 50 bytes of the mute pair alone
  // bring it to 65561, which is past the limit.
  const std::string nearlyFull = "# " + std::string(64 * 1024 - 40, 'x') + "\nvolume = 20\n";
  const struct {
    const char* name;
    std::function<void()> make;
    const char* reason;
  } cases[] = {
      {"a named pipe", [&] { mkfifo(SettingsFile().c_str(), 0600); }, "named pipe"},
      {"a link to a device", [&] { symlink("/dev/zero", SettingsFile().c_str()); }, "device"},
      {"a folder", [&] { CreateFolders(SettingsFile()); }, "folder"},
      {"a binary file", [&] { WriteBytes(SettingsFile(), std::string("volume = 20\n\0", 13)); },
       "not a text file"},
      {"a file too large to read", [&] { WriteBytes(SettingsFile(), std::string(70000, '#')); },
       "larger than 64 KiB"},
      {"a file that would grow too large to read", [&] { WriteBytes(SettingsFile(), nearlyFull); },
       "grow larger than 64 KiB"},
      {"a loop of links", [&] { symlink("settings", SettingsFile().c_str()); }, "symbolic links"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // remove_all does not follow symbolic links, so the /dev/zero link goes and its target is left
    // alone. Each case starts from an empty folder.
    std::filesystem::remove_all(folder);
    CreateFolders(folder);
    c.make();
    struct stat was;
    // lstat records the entry itself, the link and not what it leads to, so the checks at 368 and
    // 369 can see whether it was replaced.
    ASSERT_EQ(lstat(SettingsFile().c_str(), &was), 0);
    // Only a regular file is read here: a pipe or a device would never end.
    std::optional<std::string> before;
    if (S_ISREG(was.st_mode)) before = ReadBytes(SettingsFile());
    // Resetting means a message already given in an earlier case cannot keep this case's message
    // from appearing.
    settings = PlayerSettings();  // nothing told yet
    testing::internal::CaptureStderr();
    settings.Load();
    std::string said = testing::internal::GetCapturedStderr();
    size_t loadLines = size_t(std::count(said.begin(), said.end(), '\n'));
    testing::internal::CaptureStderr();
    // Three failed saves with different volumes should give one line, because the same reason is
    // told only once.
    for (int volume : {90, 80, 70}) {
      settings.values.volume = volume;
      EXPECT_FALSE(settings.SaveTo(SettingsPath()));
    }
    said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    EXPECT_NE(said.find(SettingsFile() + ": not written: "), std::string::npos) << said;
    EXPECT_NE(said.find(c.reason), std::string::npos) << said;
    struct stat now;
    ASSERT_EQ(lstat(SettingsFile().c_str(), &now), 0);
    // The same inode and mode show the entry was neither renamed over nor recreated.
    EXPECT_EQ(now.st_ino, was.st_ino);
    EXPECT_EQ(now.st_mode, was.st_mode);
    if (S_ISREG(was.st_mode)) {
      EXPECT_EQ(ReadBytes(SettingsFile()), before);
    }
    EXPECT_EQ(FilesIn(folder), std::vector<std::string>{"settings"});
    // Load says at most one line, while the saves' reason is counted apart from it at 363.
    EXPECT_LE(loadLines, 1u);
  }
}

// Mode 000 and a folder the player may not write hold only for other users
// than root, who may read and write anything.
TEST_F(SettingsTest, AFileOrFolderWithoutPermissionIsLeftAlone) {
  if (geteuid() == 0) GTEST_SKIP() << "root may read and write any file";
  const std::string folder = configHome + "/brinebash";
  CreateFolders(folder);
  WriteBytes(SettingsFile(), "volume = 20\n");
  // Mode 0 leaves the file unreadable, so Load cannot read it and SaveTo must refuse instead of
  // overwriting it.
  chmod(SettingsFile().c_str(), 0);
  testing::internal::CaptureStderr();
  settings.Load();
  settings.values.volume = 30;
  EXPECT_FALSE(settings.SaveTo(SettingsPath()));
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("not written: Permission denied"), std::string::npos) << said;
  // The read permission is restored before reading back, so the content check can run.
  chmod(SettingsFile().c_str(), 0600);
  EXPECT_EQ(ReadBytes(SettingsFile()), "volume = 20\n");

  settings = PlayerSettings();  // nothing told yet
  // Mode 0500 leaves the folder readable and enterable but not writable, so a new file cannot be
  // made in it. The settings were reset and not loaded, so this is a save of defaults.
  chmod(folder.c_str(), 0500);
  testing::internal::CaptureStderr();
  EXPECT_FALSE(settings.SaveTo(SettingsPath()));
  EXPECT_FALSE(settings.SaveTo(SettingsPath()));
  said = testing::internal::GetCapturedStderr();
  // Write permission is restored before the checks, so the folder can be read and cleaned up
  // afterwards.
  chmod(folder.c_str(), 0700);
  // Two failed saves give one line.
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_NE(said.find("Permission denied"), std::string::npos) << said;
  EXPECT_EQ(ReadBytes(SettingsFile()), "volume = 20\n");
}

TEST_F(SettingsTest, AFreshFileNamesEveryKeyAndReadsBack) {
  settings.values.volume = 70;
  settings.values.muted = true;
  settings.values.shake = ShakeLevel::Off;
  // No file exists yet, so this is a fresh file holding every key.
  ASSERT_TRUE(settings.SaveTo(SettingsPath()));
  settings = PlayerSettings();
  settings.Load();
  EXPECT_EQ(settings.values.volume, 70);
  EXPECT_TRUE(settings.values.muted);
  EXPECT_EQ(settings.values.shake, ShakeLevel::Off);
  std::string text = *ReadBytes(SettingsFile());
  // The fresh file begins with a "# " comment line.
  EXPECT_EQ(text.rfind("# ", 0), 0u) << text;
}

TEST(SettingsHelp, NamesTheFileAndEveryKey) {
  std::string help = SettingsHelpText();
  // The help names the file in ~ form, each key and each shake level.
  for (const char* word : {"~/.config/brinebash/settings", "volume", "mute", "shake", "full", "half", "off"})
    EXPECT_NE(help.find(word), std::string::npos) << word;
  // The help text ends with a newline.
  EXPECT_EQ(help.back(), '\n');
}

}  // namespace
