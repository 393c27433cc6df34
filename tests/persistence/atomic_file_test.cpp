#include "persistence/atomic_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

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

TEST_F(AtomicFileTest, FailsWithoutAFolderAndSaysWhy) {
  errno = 0;
  EXPECT_FALSE(WriteFileAtomically(root + "/missing/file", "x"));
  EXPECT_EQ(errno, ENOENT);
}

TEST_F(AtomicFileTest, ReadsOnlyRegularFilesAndNeverWaitsOnAPipe) {
  WriteBytes(root + "/file", "0123456789");
  FileRead start = ReadRegularFile(root + "/file", 4);
  EXPECT_EQ(start.outcome, FileRead::Outcome::Read);
  EXPECT_EQ(start.bytes, "0123");
  EXPECT_EQ(ReadRegularFile(root + "/file", 100).bytes, "0123456789");
  // Larger than its size said (a file that grew, or one of /proc's, whose
  // size reads 0): read to its end all the same, and to the bound only.
  const std::string big(10000, 'x');
  WriteBytes(root + "/big", big);
  EXPECT_EQ(ReadRegularFile(root + "/big", 1 << 20).bytes, big);
  EXPECT_EQ(ReadRegularFile(root + "/big", 5000).bytes, big.substr(0, 5000));
  FileRead status = ReadRegularFile("/proc/self/status", 1 << 20);
  EXPECT_EQ(status.bytes.rfind("Name:", 0), 0u) << status.bytes;
  EXPECT_NE(status.bytes.find("\nPid:"), std::string::npos) << status.bytes;
  EXPECT_EQ(ReadRegularFile(root + "/none", 4).outcome, FileRead::Outcome::Missing);
  EXPECT_EQ(ReadRegularFile(root + "/file/below", 4).outcome, FileRead::Outcome::Missing);
  EXPECT_EQ(ReadRegularFile("", 4).outcome, FileRead::Outcome::Missing);

  ASSERT_EQ(mkfifo((root + "/pipe").c_str(), 0600), 0);
  ASSERT_EQ(symlink((root + "/loop").c_str(), (root + "/loop").c_str()), 0);
  struct Case {
    std::string path;
    const char* reason;
  };
  const Case cases[] = {
      {root, "it is a folder, not a file"},
      {root + "/pipe", "it is a named pipe, not a file"},
      {"/dev/zero", "it is a device, not a file"},
      {root + "/loop", "Too many levels of symbolic links"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Were the pipe opened for reading and waited on, this would never
    // return; opening its other end lets it go and the check below fails.
    std::atomic<bool> done{false};
    std::thread guard([&] {
      for (int i = 0; i < 1000 && !done; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
      if (!done) close(open(c.path.c_str(), O_WRONLY | O_NONBLOCK));
    });
    FileRead read = ReadRegularFile(c.path, 4);
    done = true;
    guard.join();
    EXPECT_EQ(read.outcome, FileRead::Outcome::Unreadable);
    EXPECT_EQ(read.reason, c.reason);
  }
}

}  // namespace
