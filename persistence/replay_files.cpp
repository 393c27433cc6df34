/*
 * Keeps replay files in a "replays" folder under the data folder and reads one back for decoding.
 * ReplayFolder yields an empty string when the data folder is unknown, and each helper then gives
 * up: no path, no write, no removal. Reading checks the file's kind and size before touching its
 * bytes, then hands the bytes to DecodeReplay.
 */
#include "persistence/replay_files.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "persistence/atomic_file.h"
#include "persistence/data_folder.h"

namespace {
std::string ReplayFolder() {
  std::string data = DataFolder();
  // With no data folder, the empty string passes through instead of becoming "/replays", so
  // callers can test for it.
  return data.empty() ? data : data + "/replays";
}
}  // namespace

std::string ReplayPath(const char* name) {
  std::string folder = ReplayFolder();
  return folder.empty() ? folder : folder + "/" + name;
}

bool WriteReplayFile(const char* name, const std::string& bytes) {
  std::string folder = ReplayFolder();
  if (folder.empty() || !CreateFolders(folder)) return false;
  return WriteFileAtomically(folder + "/" + name, bytes);
}

void RemoveReplayFile(const char* name) {
  std::string path = ReplayPath(name);
  // The result of remove is not looked at, so removing a file that is not there is no error.
  if (!path.empty()) std::remove(path.c_str());
}

std::optional<Replay> ReadReplayFile(const std::string& path, std::string& problem) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) {
    problem = std::string("cannot read it: ") + std::strerror(errno);
    return std::nullopt;
  }
  if (!S_ISREG(info.st_mode)) {
    problem = "it is not a regular file";
    return std::nullopt;
  }
  if (uint64_t(info.st_size) > kMostReplayBytes) {
    problem = "the file is too large for a replay";
    return std::nullopt;
  }
  // One byte over the bound shows a file that grew since.
  FileRead read = ReadRegularFile(path, kMostReplayBytes + 1);
  if (read.outcome != FileRead::Outcome::Read) {
    problem = read.outcome == FileRead::Outcome::Missing ? "cannot read it: it is missing"
                                                         : "cannot read it: " + read.reason;
    return std::nullopt;
  }
  if (read.bytes.size() > kMostReplayBytes) {
    problem = "the file is too large for a replay";
    return std::nullopt;
  }
  return DecodeReplay(read.bytes, problem);
}
