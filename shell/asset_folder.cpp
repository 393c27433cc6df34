/*
 * Finds and remembers the folder that holds the game's asset files. AssetFolderCandidates lists
 * places to try, and FindAssetFolder keeps the first whose MANIFEST lists only files present
 * there. UseAssetFolder stores the result in a file-level string, which AssetPath reads to rewrite
 * each "Resource/" name. Until a non-empty folder is set, AssetPath returns names unchanged.
 */
#include "shell/asset_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <string_view>

// Set by the build: the data folder relative to the installed executable's
// folder, and the source tree's asset folder (empty to leave it out).
#ifndef BRINEBASH_DATA_FROM_BIN
#define BRINEBASH_DATA_FROM_BIN "../share/brinebash"
#endif
#ifndef BRINEBASH_SOURCE_ASSETS
#define BRINEBASH_SOURCE_ASSETS ""
#endif

namespace {

const char kPrefix[] = "Resource/";
// sizeof counts the terminating zero, so the length is 9, the characters of "Resource/".
constexpr size_t kPrefixLength = sizeof(kPrefix) - 1;

std::string assetFolder;

bool IsFile(const std::string& path) {
  struct stat info {};
  // stat follows symbolic links, so a link to a regular file counts as a file; folders and missing
  // paths do not.
  return stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::string Parent(const std::string& path) {
  const size_t slash = path.rfind('/');
  // Examples: "/usr/bin/brinebash" gives "/usr/bin", "/brinebash" gives "/" and a bare "brinebash"
  // gives ".".
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// "a/b" + "c", "a/b/" + "c" and "/" + "c" without doubled slashes.
std::string Join(const std::string& folder, const std::string& name) {
  if (folder.empty() || folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

}  // namespace

std::vector<std::string> AssetFolderCandidates(const char* dataDirVariable,
                                               const std::string& executablePath,
                                               const std::string& workingFolder) {
  std::vector<std::string> candidates;
  // A folder named outright is the only place looked: a wrong setting is
  // reported, never covered up by another copy of the assets.
  if (dataDirVariable && *dataDirVariable) return {dataDirVariable};
  if (!executablePath.empty()) {
    // An executable at "/opt/bb/bin/brinebash" with the default setting yields
    // "/opt/bb/bin/../share/brinebash".
    candidates.push_back(Join(Parent(executablePath), BRINEBASH_DATA_FROM_BIN));
  }
  if (*BRINEBASH_SOURCE_ASSETS) candidates.push_back(BRINEBASH_SOURCE_ASSETS);
  if (!workingFolder.empty()) candidates.push_back(Join(workingFolder, "Resource"));
  return candidates;
}

std::optional<std::vector<std::string>> ManifestFiles(const std::string& folder) {
  std::ifstream manifest(Join(folder, "MANIFEST"));
  if (!manifest) return std::nullopt;
  std::vector<std::string> files;
  for (std::string line; std::getline(manifest, line);) {
    if (line.empty() || line[0] == '#') continue;
    // One line outside "Resource/" rejects the whole manifest, not just that line.
    if (line.compare(0, kPrefixLength, kPrefix) != 0) return std::nullopt;
    // A digit pattern stands for the ten files 0 to 9.
    const size_t star = line.find('*');
    for (char digit = '0'; digit <= '9'; ++digit) {
      // Only the first '*' is replaced: "Resource/wave*.png" yields wave0.png to wave9.png, and a
      // second '*' would stay in every name.
      if (star != std::string::npos) line[star] = digit;
      files.push_back(line);
      if (star == std::string::npos) break;
    }
  }
  return files;
}

bool HoldsAssets(const std::string& folder) {
  const std::optional<std::vector<std::string>> files = ManifestFiles(folder);
  // A folder with no manifest, or one whose manifest lists nothing, does not count as holding the
  // assets.
  if (!files || files->empty()) return false;
  for (const std::string& file : *files) {
    // Listed names carry the "Resource/" prefix, which is cut so each file is looked for directly
    // in the folder.
    if (!IsFile(Join(folder, file.substr(kPrefixLength)))) return false;
  }
  return true;
}

std::string FindAssetFolder(const std::vector<std::string>& candidates) {
  for (const std::string& folder : candidates) {
    if (HoldsAssets(folder)) return folder;
  }
  return "";
}

std::string MissingAssetsMessage(const std::vector<std::string>& candidates) {
  std::string message = "brinebash: cannot find the game's data (pictures, sounds, font); looked in";
  for (size_t i = 0; i < candidates.size(); ++i) {
    message += (i == 0 ? " " : ", ") + candidates[i];
  }
  // Example: for "/a" and "/b" the message reads "... looked in /a, /b; set BRINEBASH_DATA_DIR
  // ...".
  if (candidates.empty()) message += " no folder";
  return message + "; set BRINEBASH_DATA_DIR to the folder that holds them";
}

std::string OwnExecutablePath() {
  std::string path(4096, '\0');
  // readlink returns the byte count and writes no terminating zero; the path comes from Linux's
  // /proc.
  const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
  // A result that fills the whole buffer may have been cut short, so it is treated as unknown, as
  // a failure is.
  if (length <= 0 || size_t(length) >= path.size()) return "";
  path.resize(size_t(length));
  return path;
}

void UseAssetFolder(const std::string& folder) { assetFolder = folder; }

std::string AssetPath(const char* path) {
  if (assetFolder.empty() || std::string_view(path).substr(0, kPrefixLength) != kPrefix) return path;
  // Example: "Resource/a.png" with the folder "/x" gives "/x/a.png".
  return Join(assetFolder, path + kPrefixLength);
}
