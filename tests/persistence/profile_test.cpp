/*
 * Tests PlayerProfile's file: a count N, N kill counters, a name length L that includes the
 * closing zero byte, then the name, with every number as four little-endian bytes. These tests
 * require the following: load keeps the counters it read whole, filters the name to printable
 * characters cut to 16, and asks for a name again when the file is damaged. Save cuts the name to
 * 64 characters, and a failed save leaves the earlier file. Kill counters stop at INT32_MAX.
 */
#include "persistence/profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <filesystem>

#include "persistence/persistence_fixture.h"

namespace {

class ProfileTest : public PersistenceTest {
 protected:
  PlayerProfile profile;
};

// N and L are written exactly as given, so a test can make them disagree with the data that
// follows.
std::string ProfileBytes(int32_t n, const std::vector<int32_t>& counters, int32_t length, const std::string& tail) {
  std::string bytes = Le32(n);
  for (int32_t c : counters) bytes += Le32(c);
  return bytes + Le32(length) + tail;
}

TEST_F(ProfileTest, FirstStartAsksForANameAndTheFirstSaveWritesTwentyEightBytes) {
  profile.Load();
  EXPECT_TRUE(profile.askForName);
  EXPECT_EQ(profile.Name(), "[Anonymous]");
  EXPECT_EQ(profile.kills[0], 0);
  EXPECT_EQ(profile.kills[1], 0);

  profile.Save();  // creates the missing folders on the way
  // 4 + 4 + 4 + 4 + 12 = 28, and L is 12: the 11 characters of "[Anonymous]" plus the zero byte.
  std::string expected = Le32(2) + Le32(0) + Le32(0) + Le32(12) + std::string("[Anonymous]\0", 12);
  ASSERT_EQ(expected.size(), 28u);
  EXPECT_EQ(ReadBytes(DataFile("profile")), expected);
}

TEST_F(ProfileTest, AnyCountAndASixteenCharacterNameSurviveASaveAndALoad) {
  const int32_t pairs[][2] = {{INT32_MAX, 0}, {0, INT32_MAX}, {123456, 7}};
  for (const auto& pair : pairs) {
    profile.kills[0] = pair[0];
    profile.kills[1] = pair[1];
    profile.SetName("Sixteen_chars_ok");
    profile.Save();
    std::optional<std::string> bytes = ReadBytes(DataFile("profile"));
    ASSERT_TRUE(bytes);
    // Sixteen characters plus the zero byte give an L of 17; after 16 bytes of header, the file is
    // 33 bytes.
    EXPECT_EQ(bytes->size(), 33u);
    EXPECT_EQ(bytes->substr(12, 4), Le32(17));
    EXPECT_EQ(bytes->back(), '\0');

    profile = PlayerProfile();
    profile.Load();
    EXPECT_FALSE(profile.askForName);
    EXPECT_EQ(profile.kills[0], pair[0]);
    EXPECT_EQ(profile.kills[1], pair[1]);
    EXPECT_EQ(profile.Name(), "Sixteen_chars_ok");
  }
}

TEST_F(ProfileTest, ShorterCounterListsLoadWhatTheyHold) {
  // N of 1 reads only the first counter, so the second keeps its start value of 0.
  WriteBytes(DataFile("profile"), ProfileBytes(1, {41}, 4, std::string("Ann\0", 4)));
  profile.Load();
  EXPECT_FALSE(profile.askForName);
  EXPECT_EQ(profile.kills[0], 41);
  EXPECT_EQ(profile.kills[1], 0);
  EXPECT_EQ(profile.Name(), "Ann");

  profile = PlayerProfile();
  WriteBytes(DataFile("profile"), ProfileBytes(0, {}, 4, std::string("Bob\0", 4)));
  profile.Load();
  EXPECT_FALSE(profile.askForName);
  EXPECT_EQ(profile.kills[0], 0);
  EXPECT_EQ(profile.Name(), "Bob");
}

TEST_F(ProfileTest, AnEmptyStoredNameBecomesAnonymous) {
  WriteBytes(DataFile("profile"), ProfileBytes(2, {3, 4}, 1, std::string(1, '\0')));
  profile.Load();
  EXPECT_FALSE(profile.askForName);  // the file is whole; the name was simply empty
  EXPECT_EQ(profile.Name(), "[Anonymous]");
  EXPECT_EQ(profile.kills[0], 3);
  EXPECT_EQ(profile.kills[1], 4);
}

TEST_F(ProfileTest, DamagedFilesNeverCrashAndAskForTheNameAgain) {
  struct Case {
    const char* what;
    std::string bytes;
    bool countsKept;  // counters 5 and 6 read whole
  };
  const std::string ann("Ann\0", 4);
  // countsKept is true only where N and both counters were read whole and the fault lies in L or
  // the name. An L of 66 is past the bound, while 65 (64 characters plus the zero byte) is what a
  // save writes.
  const Case cases[] = {
      {"empty file", "", false},
      {"only part of N", std::string("\x02\x00", 2), false},
      {"huge N", ProfileBytes(INT32_MAX, {5, 6}, 4, ann), false},
      {"negative N", ProfileBytes(-1, {5, 6}, 4, ann), false},
      {"counters cut short", Le32(2) + Le32(5) + std::string("\x06\x00", 2), false},
      {"L missing", Le32(2) + Le32(5) + Le32(6), true},
      {"L of 0", ProfileBytes(2, {5, 6}, 0, ann), true},
      {"negative L", ProfileBytes(2, {5, 6}, -5, ann), true},
      {"huge L", ProfileBytes(2, {5, 6}, INT32_MAX, ann), true},
      {"L beyond the bound", ProfileBytes(2, {5, 6}, 66, std::string(65, 'a') + '\0'), true},
      {"L beyond the end of the file", ProfileBytes(2, {5, 6}, 10, ann), true},
      {"missing terminator", ProfileBytes(2, {5, 6}, 4, "Anne"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    profile = PlayerProfile();
    WriteBytes(DataFile("profile"), c.bytes);
    profile.Load();
    EXPECT_TRUE(profile.askForName);
    EXPECT_EQ(profile.Name(), "[Anonymous]");
    // In the damaged cases, the name still goes back to "[Anonymous]".
    EXPECT_EQ(profile.kills[0], c.countsKept ? 5 : 0);
    EXPECT_EQ(profile.kills[1], c.countsKept ? 6 : 0);
  }
}

TEST_F(ProfileTest, NamesFromTheFileAreCutToPrintableTextAndTheEntryLimit) {
  struct Case {
    std::string stored;
    const char* shown;
  };
  // The tab, \x01, \x7f and the two bytes above 0x7f are dropped. "\x01\x02" keeps nothing, so it
  // shows as anonymous, and 64 characters show as their first 16.
  const Case cases[] = {
      {std::string(64, 'n'), "nnnnnnnnnnnnnnnn"},
      {"Tab\there\x01\x7f\xc3\xa9!", "Tabhere!"},
      {"\x01\x02", "[Anonymous]"},
      {"Sixteen_chars_ok", "Sixteen_chars_ok"},
  };
  for (const Case& c : cases) {
    profile = PlayerProfile();
    // L counts the stored text plus its zero byte.
    WriteBytes(DataFile("profile"), ProfileBytes(2, {1, 2}, int32_t(c.stored.size() + 1), c.stored + '\0'));
    profile.Load();
    EXPECT_FALSE(profile.askForName);
    EXPECT_EQ(profile.Name(), c.shown);
  }
}

TEST_F(ProfileTest, LongerNamesAreCutOnSave) {
  profile.SetName(std::string(100, 'x').c_str());
  profile.Save();
  // 100 characters are saved as 64 plus the zero byte, with L of 65.
  EXPECT_EQ(ReadBytes(DataFile("profile")), ProfileBytes(2, {0, 0}, 65, std::string(64, 'x') + '\0'));
}

TEST_F(ProfileTest, ANameEndsAtAnEarlyZeroByte) {
  // L is 6, but the name stops at the first zero byte, so only "Al" is shown.
  WriteBytes(DataFile("profile"), ProfileBytes(2, {1, 2}, 6, std::string("Al\0ex\0", 6)));
  profile.Load();
  EXPECT_FALSE(profile.askForName);
  EXPECT_EQ(profile.Name(), "Al");
}

TEST_F(ProfileTest, SetNameCopiesTextAndAnonymisesEmptyText) {
  char typed[] = "Pat";
  profile.SetName(typed);
  // Changing the buffer after SetName leaves the name alone, so the text is copied.
  typed[0] = 'X';
  EXPECT_EQ(profile.Name(), "Pat");
  profile.SetName("");
  EXPECT_EQ(profile.Name(), "[Anonymous]");
  profile.SetName("Pat");
  profile.SetName(nullptr);
  EXPECT_EQ(profile.Name(), "[Anonymous]");
}

TEST_F(ProfileTest, KillCountersStopAtTheLargest32BitValue) {
  profile.kills[0] = INT32_MAX - 1;
  profile.kills[1] = 2;
  // INT32_MAX - 1 plus three kills stops at INT32_MAX; kinds 2 and -1 change neither counter.
  profile.CountKill(0);
  profile.CountKill(0);
  profile.CountKill(0);
  profile.CountKill(1);
  profile.CountKill(2);   // no such kind
  profile.CountKill(-1);
  EXPECT_EQ(profile.kills[0], INT32_MAX);
  EXPECT_EQ(profile.kills[1], 3);
}

TEST_F(ProfileTest, NoFolderToWriteToKeepsTheValuesInMemoryOnly) {
  // A regular file stands where the data folder must be created, so Save cannot write, and that
  // file must keep its bytes.
  WriteBytes(root + "/blocked", "a file where the data folder should be");
  SetEnv("XDG_DATA_HOME", (root + "/blocked").c_str());
  profile.SetName("Kim");
  profile.kills[0] = 9;
  profile.Save();
  EXPECT_EQ(profile.Name(), "Kim");
  EXPECT_EQ(profile.kills[0], 9);
  EXPECT_EQ(ReadBytes(root + "/blocked"), "a file where the data folder should be");
}

TEST_F(ProfileTest, ASaveThatFailsPartWayKeepsThePreviousProfile) {
  profile.SetName("Old name");
  profile.kills[0] = 1;
  profile.Save();
  std::optional<std::string> before = ReadBytes(DataFile("profile"));
  ASSERT_TRUE(before);

  profile.SetName("A new name");
  profile.kills[0] = 2;
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  // N, two counters and L fill exactly 16 bytes, so the write fails as the name starts.
  small.rlim_cur = 16;  // the disk fills up in the middle of the name
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  profile.Save();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(ReadBytes(DataFile("profile")), before);
  // The old file must be unchanged and alone in the folder: the failed save may leave no other
  // file behind.
  EXPECT_EQ(FilesIn(dataHome + "/Brinebash"), std::vector<std::string>{"profile"});
  profile = PlayerProfile();
  profile.Load();
  EXPECT_EQ(profile.Name(), "Old name");
  EXPECT_EQ(profile.kills[0], 1);
}

}  // namespace
