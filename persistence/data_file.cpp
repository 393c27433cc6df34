/*
 * Loads and saves one named file in the data folder, with a state that Load sets and that
 * MarkDamaged and Save consult. Unreadable blocks every save for the run. Damaged makes the next
 * Save first write the loaded bytes beside the file as "<name>.bad". Load also sweeps away
 * temporaries left by earlier saves, and problems go to ReportOnce under keys that make each cause
 * be told once.
 */
#include "persistence/data_file.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstring>

#include "persistence/atomic_file.h"
#include "persistence/data_folder.h"
#include "shell/report.h"

namespace {

// The names WriteFileAtomically gives its temporaries: "<name>." and six
// letters or digits.
bool IsTemporaryOf(const char* name, const char* entry) {
  size_t length = std::strlen(name);
  // The entry must start with the whole name followed by a dot: for "hscore", "hscore.a1B2c3"
  // matches, while "hscore.bad" (three letters) and "hscore2.a1B2c3" (no dot after the name) do
  // not.
  if (std::strncmp(entry, name, length) != 0 || entry[length] != '.') return false;
  const char* random = entry + length + 1;
  if (std::strlen(random) != 6) return false;
  for (const char* c = random; *c != '\0'; ++c) {
    if (!std::isalnum(static_cast<unsigned char>(*c))) return false;
  }
  return true;
}

// A save that was killed between creating its temporary and renaming it
// leaves the temporary for good; nothing else ever removes it.
void RemoveTemporaries(const std::string& folder, const char* name) {
  DIR* dir = opendir(folder.c_str());
  if (dir == nullptr) return;
  while (const dirent* entry = readdir(dir)) {
    if (!IsTemporaryOf(name, entry->d_name)) continue;
    struct stat info;
    // Only regular files are removed, and they are looked at without following links, so a folder
    // or a link with such a name stays.
    if (fstatat(dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) == 0 && S_ISREG(info.st_mode)) {
      unlinkat(dirfd(dir), entry->d_name, 0);
    }
  }
  closedir(dir);
}

void ReportSaveFailure(const std::string& path, const std::string& what, int error) {
  // The key holds both the path and errno, so the same failure is reported once, while a different
  // error on the same file is reported again.
  ReportOnce("save " + path + " " + std::to_string(error),
             "cannot save " + path + ": " + what + std::strerror(error));
}

}  // namespace

std::optional<std::string> DataFile::Load(size_t maxBytes) {
  loaded.clear();
  std::string folder = DataFolder();
  if (folder.empty()) {
    state = State::Unknown;
    return std::nullopt;
  }
  RemoveTemporaries(folder, name);
  std::string path = folder + "/" + name;
  FileRead read = ReadRegularFile(path, maxBytes);
  switch (read.outcome) {
    case FileRead::Outcome::Missing:
      state = State::Unknown;
      return std::nullopt;
    case FileRead::Outcome::Unreadable:
      state = State::Unreadable;
      ReportOnce("read " + path, "cannot read " + path + ": " + read.reason +
                                     "; it is left as it is and nothing is saved to it until the next start");
      return std::nullopt;
    case FileRead::Outcome::Read:
      break;
  }
  state = State::Readable;
  loaded = std::move(read.bytes);
  return loaded;
}

void DataFile::MarkDamaged(const std::string& problem) {
  if (state != State::Readable) return;
  state = State::Damaged;
  std::string path = DataFolder() + "/" + name;
  ReportOnce("damaged " + path, path + " is damaged: " + problem + "; it is kept as " + path +
                                    ".bad when the game next saves");
}

bool DataFile::Save(std::string_view bytes) {
  // A file that could not be read is never overwritten, and Save fails quietly because Load has
  // reported it already.
  if (state == State::Unreadable) return false;
  std::string folder = DataFolder();
  if (folder.empty()) {
    ReportOnce("no data folder", "no data folder (neither XDG_DATA_HOME nor HOME names a folder): nothing is saved");
    return false;
  }
  std::string path = folder + "/" + name;
  if (!CreateFolders(folder)) {
    ReportSaveFailure(path, "cannot make the folder " + folder + ": ", errno);
    return false;
  }
  if (state == State::Damaged) {
    std::string copy = path + ".bad";
    if (!WriteFileAtomically(copy, loaded)) {
      // The damaged file stays rather than be lost without a copy.
      ReportSaveFailure(path, "cannot keep the damaged file as " + copy + ": ", errno);
      return false;
    }
    // Once the copy is written the damaged bytes are dropped, so later saves write only the file
    // itself.
    state = State::Readable;
    loaded.clear();
  }
  if (!WriteFileAtomically(path, bytes)) {
    ReportSaveFailure(path, "", errno);
    return false;
  }
  return true;
}

void DataFile::Reset() {
  state = State::Unknown;
  loaded.clear();
}
