/*
 * Gives the fuzz targets a scratch folder per process, made on first use under /dev/shm, else
 * TMPDIR, else /tmp, and removed at normal exit; file writes that abort on failure; and a replay
 * check cut short by its budget.
 */
#include "fuzz/fuzz_support.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "replay/playback.h"

namespace {

// Budget checks come every kUpdatesBetweenBudgetChecks updates.
constexpr int kBudgetChecks = 2;

std::string MakeScratchFolder() {
  const char* shm = "/dev/shm";
  const char* tmp = std::getenv("TMPDIR");
  std::string base = std::filesystem::is_directory(shm) ? shm : (tmp && *tmp ? tmp : "/tmp");
  std::string folder = base + "/brinebash-fuzz-XXXXXX";
  // mkdtemp fills in the trailing XXXXXX of the string's own buffer, so the returned name is the
  // folder made.
  if (!mkdtemp(folder.data())) {
    std::perror("brinebash fuzz: no scratch folder");
    std::abort();
  }
  return folder;
}

// Removed with the process's other statics when it exits normally.
struct ScratchFolder {
  std::string path = MakeScratchFolder();
  ~ScratchFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
};

}  // namespace

const std::string& FuzzScratchFolder() {
  static const ScratchFolder folder;
  return folder.path;
}

void WriteFuzzFile(const std::string& path, std::string_view bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  out.close();
  // Checked after close, so that a failed final flush also aborts.
  if (!out) {
    std::fprintf(stderr, "brinebash fuzz: cannot write %s\n", path.c_str());
    std::abort();
  }
}

void CheckReplayBriefly(const Replay& replay) {
  int checks = 0;
  // The first budget check continues (1 < 2); the second stops it (2 < 2).
  CheckReplay(replay, nullptr, [&checks] { return ++checks < kBudgetChecks; });
}
