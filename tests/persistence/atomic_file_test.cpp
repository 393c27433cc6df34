#include "persistence/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>

#include "persistence/persistence_fixture.h"

namespace {

using AtomicFileTest = PersistenceTest;

TEST_F(AtomicFileTest, ReplacesTheWholeFileAndLeavesNoTemporaryBehind) {
  std::string path = root + "/file";
  ASSERT_TRUE(WriteFileAtomically(path, std::string("first\0long contents", 19)));
  ASSERT_TRUE(WriteFileAtomically(path, "ab"));
  EXPECT_EQ(ReadBytes(path), "ab");
  EXPECT_EQ(FilesIn(root), (std::vector<std::string>{"file", "run"}));
}

// A disk that fills up in the middle of a save: the file size limit makes
// the write stop part-way, as a full disk would.
TEST_F(AtomicFileTest, AWriteThatFailsPartWayKeepsThePreviousFile) {
  std::string path = root + "/file";
  WriteBytes(path, "previous");
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = old;
  small.rlim_cur = 10;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  bool written = WriteFileAtomically(path, std::string(40, 'n'));
  setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(written);
  EXPECT_EQ(ReadBytes(path), "previous");
  EXPECT_EQ(FilesIn(root), (std::vector<std::string>{"file", "run"}));
}

TEST_F(AtomicFileTest, FailsWithoutAFolder) {
  EXPECT_FALSE(WriteFileAtomically(root + "/missing/file", "x"));
}

TEST_F(AtomicFileTest, ReadsAtMostTheAskedBytes) {
  WriteBytes(root + "/file", "0123456789");
  EXPECT_EQ(ReadFileStart(root + "/file", 4), "0123");
  EXPECT_EQ(ReadFileStart(root + "/file", 100), "0123456789");
  EXPECT_EQ(ReadFileStart(root + "/none", 4), std::nullopt);
  EXPECT_EQ(ReadFileStart("", 4), std::nullopt);
}

}  // namespace
