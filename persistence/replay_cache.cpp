#include "persistence/replay_cache.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

#include "persistence/atomic_file.h"
#include "persistence/data_folder.h"
#include "persistence/percent_encoding.h"

namespace {
// File names stay well under the 255 bytes a folder entry may have.
constexpr size_t kLongestName = 200;

bool IsUpperHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); }

// Whether a folder entry's name is one this cache gives a file: a replay's
// address as PercentEncode writes it, perhaps with the six letters and
// digits that WriteFileAtomically adds to a file it never finished. A
// user's own files in the folder (or in the folder it links to) never
// have such a name, so they are never counted nor dropped.
bool IsCacheFileName(std::string_view name) {
  if (name.size() > kLongestName + 7) return false;
  if (!name.starts_with("http%3A%2F%2F") && !name.starts_with("https%3A%2F%2F")) return false;
  for (size_t i = 0; i < name.size(); ++i) {
    const char c = name[i];
    if (c == '%') {
      if (i + 2 >= name.size() || !IsUpperHex(name[i + 1]) || !IsUpperHex(name[i + 2])) return false;
      i += 2;
    } else if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.' && c != '_' &&
               c != '~') {
      return false;
    }
  }
  return true;
}
}  // namespace

std::string ReplayCacheFolderFor(const char* xdgCacheHome, const char* home) {
  const std::string game = XdgFolderFor(xdgCacheHome, home, "/.cache", "brinebash");
  return game.empty() ? game : game + "/replays";
}

std::string ReplayCacheFolder() {
  const std::string home = HomeFolder();
  return ReplayCacheFolderFor(std::getenv("XDG_CACHE_HOME"), home.empty() ? nullptr : home.c_str());
}

std::string ReplayCache::PathFor(const std::string& url) const {
  // Percent-encoded, every address has a name of its own with no '/' in it.
  const std::string name = PercentEncode(url);
  if (folder_.empty() || name.size() > kLongestName) return "";
  return folder_ + "/" + name;
}

std::optional<std::string> ReplayCache::Find(const std::string& url) const {
  const std::string path = PathFor(url);
  if (path.empty()) return std::nullopt;
  FileRead read = ReadRegularFile(path, mostBytes_);
  if (read.outcome != FileRead::Outcome::Read) return std::nullopt;
  return std::move(read.bytes);
}

bool ReplayCache::Keep(const std::string& url, const std::string& bytes, std::string& problem) const {
  const std::string path = PathFor(url);
  if (path.empty()) {
    problem = folder_.empty() ? "no cache folder (no home folder)" : "the address is too long";
    return false;
  }
  if (bytes.size() > mostBytes_) {
    problem = "the replay is larger than the cache may hold";
    return false;
  }
  if (!CreateFolders(folder_)) {
    problem = folder_ + ": " + std::strerror(errno);
    return false;
  }
  if (!WriteFileAtomically(path, bytes)) {
    problem = path + ": " + std::strerror(errno);
    return false;
  }
  DropOldest(path);
  return true;
}

void ReplayCache::DropOldest(const std::string& kept) const {
  namespace fs = std::filesystem;
  struct Entry {
    fs::file_time_type written;
    uint64_t bytes;
    std::string path;
  };
  std::vector<Entry> entries;
  uint64_t total = 0;
  std::error_code error;
  for (const fs::directory_entry& file : fs::directory_iterator(folder_, error)) {
    // Only regular files of the cache's own names: not a link (whose target
    // may be anything), not a folder, not a file someone put there.
    std::error_code fileError;
    if (!IsCacheFileName(file.path().filename().native())) continue;
    if (file.symlink_status(fileError).type() != fs::file_type::regular) continue;
    const uint64_t bytes = file.file_size(fileError);
    const fs::file_time_type written = file.last_write_time(fileError);
    if (fileError) continue;
    total += bytes;
    entries.push_back({written, bytes, file.path().string()});
  }
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.written < b.written; });
  for (const Entry& entry : entries) {
    if (total <= mostBytes_) break;
    if (entry.path == kept) continue;
    if (fs::remove(entry.path, error)) total -= entry.bytes;
  }
}
