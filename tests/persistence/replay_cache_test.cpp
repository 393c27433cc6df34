// The cache of downloaded replays: where it lives, its bound with the oldest
// dropped first, a folder it cannot write, and a user's files it must leave.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "persistence/persistence_fixture.h"
#include "persistence/replay_cache.h"

namespace {

namespace fs = std::filesystem;
using ReplayCacheTest = PersistenceTest;

TEST_F(ReplayCacheTest, FolderFollowsXdgCacheHome) {
  EXPECT_EQ(ReplayCacheFolderFor("/c", "/h"), "/c/brinebash/replays");
  EXPECT_EQ(ReplayCacheFolderFor(nullptr, "/h"), "/h/.cache/brinebash/replays");
  EXPECT_EQ(ReplayCacheFolderFor("relative", "/h"), "/h/.cache/brinebash/replays");
  EXPECT_EQ(ReplayCacheFolderFor(nullptr, nullptr), "");
}

TEST_F(ReplayCacheTest, KeepsWithinItsBoundDroppingTheOldestFirst) {
  const std::string folder = root + "/cache/brinebash/replays";
  const ReplayCache cache(folder, 100);
  const std::string urls[] = {"http://a/api/v1/replays/1", "http://a/api/v1/replays/2",
                              "http://b/api/v1/replays/1", "http://a/api/v1/replays/3"};
  // Each step keeps one more replay of 40 bytes, then ages every file kept so
  // far by a minute, so the order of their times is the order they came in.
  struct Step {
    const char* what;
    std::vector<bool> keptAfter;  // which of urls the cache still has
  };
  const Step steps[] = {
      {"one replay", {true, false, false, false}},
      {"two, 80 bytes", {true, true, false, false}},
      {"a third passes 100 bytes: the oldest goes", {false, true, true, false}},
      {"a fourth: the next oldest goes", {false, false, true, true}},
  };
  for (size_t i = 0; i < std::size(steps); ++i) {
    SCOPED_TRACE(steps[i].what);
    std::string problem;
    ASSERT_TRUE(cache.Keep(urls[i], std::string(40, char('a' + i)), problem)) << problem;
    for (size_t u = 0; u < std::size(urls); ++u) {
      const std::optional<std::string> found = cache.Find(urls[u]);
      EXPECT_EQ(found.has_value(), bool(steps[i].keptAfter[u])) << urls[u];
      if (found) {
        EXPECT_EQ(*found, std::string(40, char('a' + u)));
      }
    }
    for (const fs::directory_entry& file : fs::directory_iterator(folder))
      fs::last_write_time(file.path(), file.last_write_time() - std::chrono::minutes(1));
  }
  // Files are named for their whole address: two servers never share one.
  EXPECT_NE(cache.PathFor(urls[0]), cache.PathFor(urls[2]));
  EXPECT_EQ(cache.PathFor(urls[0]).find('/', folder.size() + 1), std::string::npos);
}

// The cache folder is a link to a user's folder of files older than any
// replay, and files that are not the cache's are put beside its own: none of
// them is dropped nor counted, and the cache's own stay within the bound.
TEST_F(ReplayCacheTest, DropsOnlyItsOwnFilesInALinkedFolderWithForeignFiles) {
  const std::string users = root + "/users-folder";
  const std::string folder = root + "/cache/brinebash/replays";
  fs::create_directories(users);
  fs::create_directories(root + "/cache/brinebash");
  fs::create_directory_symlink(users, folder);
  const std::string elsewhere = root + "/elsewhere";
  WriteBytes(elsewhere, std::string(50, 'e'));

  std::vector<std::string> foreign;
  for (int i = 0; i < 30; ++i) foreign.push_back("photo-" + std::to_string(i) + ".jpg");
  // Names near the cache's own: what the cache never writes stays.
  for (const char* name : {"notes.txt", ".hidden", "http:", "http%3a%2f%2fa%2Fr%2F1",
                           "http%3A%2F%2Fa%2Fr%2F1 copy", "http%3A%2F%2Fa%2Fr%2F%", "ftp%3A%2F%2Fa"})
    foreign.push_back(name);
  for (const std::string& name : foreign) WriteBytes(users + "/" + name, std::string(50, 'u'));
  // Of the cache's names, but not regular files: a link to a user's file and
  // a folder holding one.
  fs::create_symlink(elsewhere, users + "/http%3A%2F%2Fa%2Fr%2F8");
  WriteBytes(users + "/http%3A%2F%2Fa%2Fr%2F9/inside", std::string(50, 'u'));
  for (const fs::directory_entry& file : fs::directory_iterator(users))
    fs::last_write_time(file.path(), fs::file_time_type::clock::now() - std::chrono::hours(24 * 365));

  const ReplayCache cache(folder, 100);
  const std::string urls[] = {"http://a/r/1", "https://a/r/2", "http://a/r/3"};
  for (size_t i = 0; i < std::size(urls); ++i) {
    std::string problem;
    ASSERT_TRUE(cache.Keep(urls[i], std::string(40, char('a' + i)), problem)) << problem;
    for (const fs::directory_entry& file : fs::directory_iterator(folder)) {
      if (!file.is_symlink() && file.path().filename().string().rfind("http", 0) == 0 &&
          file.is_regular_file())
        fs::last_write_time(file.path(), file.last_write_time() - std::chrono::minutes(1));
    }
  }
  // Three of 40 bytes pass 100: the oldest of the cache's own goes, only it.
  EXPECT_FALSE(cache.Find(urls[0]));
  EXPECT_EQ(cache.Find(urls[1]), std::string(40, 'b'));
  EXPECT_EQ(cache.Find(urls[2]), std::string(40, 'c'));
  for (const std::string& name : foreign)
    EXPECT_EQ(ReadBytes(users + "/" + name), std::string(50, 'u')) << name;
  EXPECT_TRUE(fs::is_symlink(users + "/http%3A%2F%2Fa%2Fr%2F8"));
  EXPECT_EQ(ReadBytes(elsewhere), std::string(50, 'e'));
  EXPECT_EQ(ReadBytes(users + "/http%3A%2F%2Fa%2Fr%2F9/inside"), std::string(50, 'u'));
  EXPECT_TRUE(fs::is_symlink(folder));
  EXPECT_EQ(FilesIn(users).size(), foreign.size() + 4);
}

TEST_F(ReplayCacheTest, AFolderItCannotWriteSaysWhyAndKeepsNothing) {
  WriteBytes(root + "/file", "in the way");
  struct Case {
    const char* what;
    std::string folder;
    std::string url;
    std::string bytes;
    const char* problemHolds;
  };
  const Case cases[] = {
      {"a file where a folder should be", root + "/file/replays", "http://a/r/1", "x", "Not a directory"},
      {"no home folder at all", "", "http://a/r/1", "x", "no cache folder"},
      {"an address too long for a file name", root + "/c", "http://a/" + std::string(300, 'r'), "x",
       "too long"},
      {"more than the whole cache may hold", root + "/c", "http://a/r/1", std::string(101, 'x'),
       "larger than the cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const ReplayCache cache(c.folder, 100);
    std::string problem;
    EXPECT_FALSE(cache.Keep(c.url, c.bytes, problem));
    EXPECT_NE(problem.find(c.problemHolds), std::string::npos) << problem;
    EXPECT_FALSE(cache.Find(c.url));
  }
  EXPECT_FALSE(fs::exists(root + "/c/" + "http%3A%2F%2Fa%2Fr%2F1"));
}

}  // namespace
