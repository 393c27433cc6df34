#include "persistence/profile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <filesystem>

#include "persistence/persistence_fixture.h"

namespace {

using ProfileTest = PersistenceTest;

std::string ProfileBytes(int32_t n, const std::vector<int32_t>& counters, int32_t length, const std::string& tail) {
  std::string bytes = Le32(n);
  for (int32_t c : counters) bytes += Le32(c);
  return bytes + Le32(length) + tail;
}

TEST_F(ProfileTest, FirstStartAsksForANameAndTheFirstSaveWritesTwentyEightBytes) {
  LoadProfile();
  EXPECT_TRUE(askForName);
  EXPECT_STREQ(userName, "[Anonymous]");
  EXPECT_EQ(killCounts[0], 0);
  EXPECT_EQ(killCounts[1], 0);

  SaveProfile();  // creates the missing folders on the way
  std::string expected = Le32(2) + Le32(0) + Le32(0) + Le32(12) + std::string("[Anonymous]\0", 12);
  ASSERT_EQ(expected.size(), 28u);
  EXPECT_EQ(ReadBytes(DataFile("profile")), expected);
}

TEST_F(ProfileTest, AnyCountAndASixteenCharacterNameSurviveASaveAndALoad) {
  const int32_t pairs[][2] = {{INT32_MAX, 0}, {0, INT32_MAX}, {123456, 7}};
  for (const auto& pair : pairs) {
    killCounts[0] = pair[0];
    killCounts[1] = pair[1];
    SetUserName("Sixteen_chars_ok");
    SaveProfile();
    std::optional<std::string> bytes = ReadBytes(DataFile("profile"));
    ASSERT_TRUE(bytes);
    EXPECT_EQ(bytes->size(), 33u);
    EXPECT_EQ(bytes->substr(12, 4), Le32(17));
    EXPECT_EQ(bytes->back(), '\0');

    ResetProfile();
    LoadProfile();
    EXPECT_FALSE(askForName);
    EXPECT_EQ(killCounts[0], pair[0]);
    EXPECT_EQ(killCounts[1], pair[1]);
    EXPECT_STREQ(userName, "Sixteen_chars_ok");
  }
}

TEST_F(ProfileTest, ShorterCounterListsLoadWhatTheyHold) {
  WriteBytes(DataFile("profile"), ProfileBytes(1, {41}, 4, std::string("Ann\0", 4)));
  LoadProfile();
  EXPECT_FALSE(askForName);
  EXPECT_EQ(killCounts[0], 41);
  EXPECT_EQ(killCounts[1], 0);
  EXPECT_STREQ(userName, "Ann");

  ResetProfile();
  WriteBytes(DataFile("profile"), ProfileBytes(0, {}, 4, std::string("Bob\0", 4)));
  LoadProfile();
  EXPECT_FALSE(askForName);
  EXPECT_EQ(killCounts[0], 0);
  EXPECT_STREQ(userName, "Bob");
}

TEST_F(ProfileTest, AnEmptyStoredNameBecomesAnonymous) {
  WriteBytes(DataFile("profile"), ProfileBytes(2, {3, 4}, 1, std::string(1, '\0')));
  LoadProfile();
  EXPECT_FALSE(askForName);  // the file is whole; the name was simply empty
  EXPECT_STREQ(userName, "[Anonymous]");
  EXPECT_EQ(killCounts[0], 3);
  EXPECT_EQ(killCounts[1], 4);
}

TEST_F(ProfileTest, DamagedFilesNeverCrashAndAskForTheNameAgain) {
  struct Case {
    const char* what;
    std::string bytes;
    bool countsKept;  // counters 5 and 6 read whole
  };
  const std::string ann("Ann\0", 4);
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
    ResetProfile();
    WriteBytes(DataFile("profile"), c.bytes);
    LoadProfile();
    EXPECT_TRUE(askForName);
    EXPECT_STREQ(userName, "[Anonymous]");
    EXPECT_EQ(killCounts[0], c.countsKept ? 5 : 0);
    EXPECT_EQ(killCounts[1], c.countsKept ? 6 : 0);
  }
}

TEST_F(ProfileTest, NamesFromTheFileAreCutToPrintableTextAndTheEntryLimit) {
  struct Case {
    std::string stored;
    const char* shown;
  };
  const Case cases[] = {
      {std::string(64, 'n'), "nnnnnnnnnnnnnnnn"},
      {"Tab\there\x01\x7f\xc3\xa9!", "Tabhere!"},
      {"\x01\x02", "[Anonymous]"},
      {"Sixteen_chars_ok", "Sixteen_chars_ok"},
  };
  for (const Case& c : cases) {
    ResetProfile();
    WriteBytes(DataFile("profile"), ProfileBytes(2, {1, 2}, int32_t(c.stored.size() + 1), c.stored + '\0'));
    LoadProfile();
    EXPECT_FALSE(askForName);
    EXPECT_STREQ(userName, c.shown);
  }
}

TEST_F(ProfileTest, LongerNamesAreCutOnSave) {
  SetUserName(std::string(100, 'x').c_str());
  SaveProfile();
  EXPECT_EQ(ReadBytes(DataFile("profile")), ProfileBytes(2, {0, 0}, 65, std::string(64, 'x') + '\0'));
}

TEST_F(ProfileTest, ANameEndsAtAnEarlyZeroByte) {
  WriteBytes(DataFile("profile"), ProfileBytes(2, {1, 2}, 6, std::string("Al\0ex\0", 6)));
  LoadProfile();
  EXPECT_FALSE(askForName);
  EXPECT_STREQ(userName, "Al");
}

TEST_F(ProfileTest, SetUserNameCopiesTextAndAnonymisesEmptyText) {
  char typed[] = "Pat";
  SetUserName(typed);
  typed[0] = 'X';
  EXPECT_STREQ(userName, "Pat");
  SetUserName("");
  EXPECT_STREQ(userName, "[Anonymous]");
  SetUserName("Pat");
  SetUserName(nullptr);
  EXPECT_STREQ(userName, "[Anonymous]");
}

TEST_F(ProfileTest, KillCountersStopAtTheLargest32BitValue) {
  killCounts[0] = INT32_MAX - 1;
  killCounts[1] = 2;
  CountKill(0);
  CountKill(0);
  CountKill(0);
  CountKill(1);
  CountKill(2);   // no such kind
  CountKill(-1);
  EXPECT_EQ(killCounts[0], INT32_MAX);
  EXPECT_EQ(killCounts[1], 3);
}

TEST_F(ProfileTest, NoFolderToWriteToKeepsTheValuesInMemoryOnly) {
  WriteBytes(root + "/blocked", "a file where the data folder should be");
  SetEnv("XDG_DATA_HOME", (root + "/blocked").c_str());
  SetUserName("Kim");
  killCounts[0] = 9;
  SaveProfile();
  EXPECT_STREQ(userName, "Kim");
  EXPECT_EQ(killCounts[0], 9);
  EXPECT_EQ(ReadBytes(root + "/blocked"), "a file where the data folder should be");
}

TEST_F(ProfileTest, ASaveThatFailsPartWayKeepsThePreviousProfile) {
  SetUserName("Old name");
  killCounts[0] = 1;
  SaveProfile();
  std::optional<std::string> before = ReadBytes(DataFile("profile"));
  ASSERT_TRUE(before);

  SetUserName("A new name");
  killCounts[0] = 2;
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 16;  // the disk fills up in the middle of the name
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  SaveProfile();
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_EQ(ReadBytes(DataFile("profile")), before);
  EXPECT_EQ(FilesIn(dataHome + "/Brinebash"), std::vector<std::string>{"profile"});
  ResetProfile();
  LoadProfile();
  EXPECT_STREQ(userName, "Old name");
  EXPECT_EQ(killCounts[0], 1);
}

}  // namespace
