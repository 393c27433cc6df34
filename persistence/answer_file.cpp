/*
 * Picks a folder for downloaded answers and creates a uniquely named file in it that lasts as long
 * as its AnswerFile. The constructor makes the file and keeps its descriptor and path, ReadStart
 * reads the opening bytes by offset, and the destructor closes and unlinks it. When creation
 * fails, fd stays -1 and path empty: ReadStart then answers nothing and the destructor touches no
 * file.
 */
#include "persistence/answer_file.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace {
constexpr const char* kSuffix = ".html";
}  // namespace

std::string AnswerFolderFor(const char* runtimeDir, const char* tmpDir) {
  // A relative value is skipped: runtimeDir "run" with tmpDir "/var/tmp" gives "/var/tmp".
  if (runtimeDir != nullptr && runtimeDir[0] == '/') return runtimeDir;
  if (tmpDir != nullptr && tmpDir[0] == '/') return tmpDir;
  return "/tmp";
}

std::string AnswerFolder() { return AnswerFolderFor(std::getenv("XDG_RUNTIME_DIR"), std::getenv("TMPDIR")); }

AnswerFile::AnswerFile(const std::string& folder, const char* prefix) {
  std::string name = folder + "/" + prefix + "XXXXXX" + kSuffix;
  // mkostemps creates the file with O_EXCL and mode 0600: nothing planted
  // under a guessed name can be followed or overwritten.
  int created = mkostemps(name.data(), int(std::char_traits<char>::length(kSuffix)), O_CLOEXEC);
  if (created < 0) return;
  fd = created;
  path = name;
}

AnswerFile::~AnswerFile() {
  if (fd < 0) return;
  close(fd);
  unlink(path.c_str());
}

std::optional<std::string> AnswerFile::ReadStart(size_t maxBytes) const {
  if (fd < 0) return std::nullopt;
  std::string bytes(maxBytes, '\0');
  size_t filled = 0;
  while (filled < maxBytes) {
    // pread reads at explicit offsets, so reading does not move the file position that writes
    // through Descriptor() use.
    ssize_t got = pread(fd, bytes.data() + filled, maxBytes - filled, off_t(filled));
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return std::nullopt;
    if (got == 0) break;
    filled += size_t(got);
  }
  bytes.resize(filled);
  return bytes;
}
