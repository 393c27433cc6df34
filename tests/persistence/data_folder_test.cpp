/*
 * Checks where save data lives and how its folder is made. DataFolderFor picks a Brinebash folder
 * from an XDG data home or a home folder, and DataFolder does the same from the environment the
 * fixture sets. CreateFolders makes a path together with its parents.
 */
#include "persistence/data_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>

#include "persistence/persistence_fixture.h"

namespace {

TEST(DataFolderTest, FollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* folder;
  };
  // A trailing slash is dropped, and an empty or relative XDG value falls back to HOME's
  // .local/share. With no absolute folder at all, the answer is empty.
  const Case cases[] = {
      {"/x/share", "/home/p", "/x/share/Brinebash"},
      {"/x/share/", "/home/p", "/x/share/Brinebash"},
      {nullptr, "/home/p", "/home/p/.local/share/Brinebash"},
      {"", "/home/p/", "/home/p/.local/share/Brinebash"},
      {"relative/share", "/home/p", "/home/p/.local/share/Brinebash"},  // XDG values must be absolute
      {"/", nullptr, "/Brinebash"},
      {nullptr, nullptr, ""},  // no home: memory only
      {nullptr, "", ""},
      {"relative", "relative", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DataFolderFor(c.xdg, c.home), c.folder)
        << (c.xdg ? c.xdg : "(unset)") << " / " << (c.home ? c.home : "(unset)");
  }
}

using DataFolderCreationTest = PersistenceTest;

TEST_F(DataFolderCreationTest, CreatesMissingParentsAndAcceptsAnExistingFolder) {
  std::string folder = root + "/a/b/c/Brinebash";
  ASSERT_TRUE(CreateFolders(folder));
  EXPECT_TRUE(std::filesystem::is_directory(folder));
  struct stat info;
  ASSERT_EQ(stat(folder.c_str(), &info), 0);
  // Made folders are private to their owner: mode 0700.
  EXPECT_EQ(info.st_mode & 0777, 0700u);
  EXPECT_TRUE(CreateFolders(folder));  // already there
  EXPECT_TRUE(CreateFolders(root));
}

TEST_F(DataFolderCreationTest, FailsWhenAFileIsInTheWay) {
  WriteBytes(root + "/plain", "x");
  EXPECT_FALSE(CreateFolders(root + "/plain"));
  EXPECT_FALSE(CreateFolders(root + "/plain/Brinebash"));
  // An empty path fails too, as does any path through a file.
  EXPECT_FALSE(CreateFolders(""));
}

TEST_F(DataFolderCreationTest, TheDataFolderLivesUnderXdgDataHomeOrHome) {
  EXPECT_EQ(DataFolder(), dataHome + "/Brinebash");
  EXPECT_FALSE(std::filesystem::exists(dataHome));  // looking creates nothing
  // With XDG_DATA_HOME unset, HOME decides.
  SetEnv("XDG_DATA_HOME", nullptr);
  SetEnv("HOME", (root + "/home").c_str());
  EXPECT_EQ(DataFolder(), root + "/home/.local/share/Brinebash");
}

}  // namespace
