#include "persistence/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t written = write(fd, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written == 0) errno = ENOSPC;
    if (written <= 0) return false;
    bytes.remove_prefix(size_t(written));
  }
  return true;
}

// Makes the rename itself durable; a failure here does not undo the save.
void SyncFolderOf(const std::string& path) {
  size_t slash = path.rfind('/');
  std::string folder = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
  int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  fsync(fd);
  close(fd);
}

const char* KindOfNonFile(mode_t mode) {
  if (S_ISDIR(mode)) return "it is a folder, not a file";
  if (S_ISFIFO(mode)) return "it is a named pipe, not a file";
  if (S_ISSOCK(mode)) return "it is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "it is a device, not a file";
  return "it is not a regular file";
}

FileRead Unreadable(std::string reason) {
  FileRead result;
  result.outcome = FileRead::Outcome::Unreadable;
  result.reason = std::move(reason);
  return result;
}

}  // namespace

bool WriteFileAtomically(const std::string& path, std::string_view bytes) {
  std::string temporary = path + ".XXXXXX";
  int fd = mkostemp(temporary.data(), O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = WriteAll(fd, bytes) && fsync(fd) == 0;
  int error = ok ? 0 : errno;
  if (close(fd) != 0 && ok) {
    ok = false;
    error = errno;
  }
  if (ok && std::rename(temporary.c_str(), path.c_str()) != 0) {
    ok = false;
    error = errno;
  }
  if (!ok) {
    unlink(temporary.c_str());
    errno = error;
    return false;
  }
  SyncFolderOf(path);
  return true;
}

FileRead ReadRegularFile(const std::string& path, size_t maxBytes) {
  if (path.empty()) return {};
  // O_NONBLOCK: opening a named pipe must not wait for a writer.
  int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return {};
    return Unreadable(std::strerror(errno));
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    FileRead failed = Unreadable(std::strerror(errno));
    close(fd);
    return failed;
  }
  if (!S_ISREG(info.st_mode)) {
    close(fd);
    return Unreadable(KindOfNonFile(info.st_mode));
  }
  FileRead result;
  result.outcome = FileRead::Outcome::Read;
  // Room for the file as it stands and one byte more, which shows a file
  // that grew since; the room grows as needed up to maxBytes. (Zeroing the
  // whole bound at once cost a replay check most of its time.)
  result.bytes.resize(std::min(maxBytes, size_t(info.st_size) + 1));
  size_t filled = 0;
  while (filled < maxBytes) {
    if (filled == result.bytes.size())
      result.bytes.resize(std::min(maxBytes, std::max<size_t>(2 * filled, 4096)));
    ssize_t got = read(fd, result.bytes.data() + filled, result.bytes.size() - filled);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) {
      result = Unreadable(std::strerror(errno));
      break;
    }
    if (got == 0) break;
    filled += size_t(got);
  }
  close(fd);
  if (result.outcome == FileRead::Outcome::Read) result.bytes.resize(filled);
  return result;
}
