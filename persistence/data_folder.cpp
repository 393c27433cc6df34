/*
 * Works out the per-user folder for the game's data from XDG_DATA_HOME, HOME or the password
 * database, and creates it with any missing parents. DataFolder feeds the environment into
 * XdgFolderFor through DataFolderFor, which takes plain arguments and so can be tried with chosen
 * values. An empty answer means no place was found.
 */
#include "persistence/data_folder.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <vector>

namespace {

bool IsAbsolute(const char* path) { return path != nullptr && path[0] == '/'; }

bool IsFolder(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

}  // namespace

// HOME first, as every desktop program does; the password database when it
// is unset, so a stripped environment still finds the player's files.
std::string HomeFolder() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && home[0] != '\0') return home;
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // When sysconf gives no size, a fixed 16384-byte buffer is used.
  std::vector<char> buffer(size > 0 ? size_t(size) : 16384);
  struct passwd entry;
  struct passwd* found = nullptr;
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 ||
      found == nullptr || found->pw_dir == nullptr) {
    return "";
  }
  return found->pw_dir;
}

std::string XdgFolderFor(const char* xdgValue, const char* home, const char* underHome,
                         const char* gameFolder) {
  std::string base;
  if (IsAbsolute(xdgValue)) {
    base = xdgValue;
  } else if (IsAbsolute(home)) {
    base = home;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    base += underHome;
  } else {
    return "";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  // Trailing slashes are cut so the join adds exactly one: home "/home/p/" gives
  // "/home/p/.local/share/Brinebash", and an XDG value of "/" becomes empty so the result is
  // "/Brinebash", not "//Brinebash".
  if (base == "/") base.clear();
  return base + "/" + gameFolder;
}

std::string DataFolderFor(const char* xdgDataHome, const char* home) {
  return XdgFolderFor(xdgDataHome, home, "/.local/share", "Brinebash");
}

std::string DataFolder() {
  std::string home = HomeFolder();
  return DataFolderFor(std::getenv("XDG_DATA_HOME"), home.empty() ? nullptr : home.c_str());
}

bool CreateFolders(const std::string& folder) {
  if (folder.empty()) return false;
  // Walk the path from the root, making each missing step private to the user.
  for (size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
    std::string step = folder.substr(0, slash);
    // Each prefix up to a slash is tried, and one ending in '/' (from doubled slashes) is skipped.
    // EEXIST is accepted because the check below decides what is really there.
    if (!step.empty() && step.back() != '/' && mkdir(step.c_str(), 0700) != 0 && errno != EEXIST) {
      return false;
    }
    if (slash == std::string::npos) break;
  }
  // EEXIST also comes from a file in the way, so the final stat tells a folder from anything else.
  if (IsFolder(folder)) return true;
  errno = ENOTDIR;
  return false;
}
