#pragma once
// Replays downloaded from a score server, kept so that watching one again
// needs no download: $XDG_CACHE_HOME/brinebash/replays (~/.cache/...), a
// file a replay named for its address, the oldest dropped first once the
// cache's files hold more than its bound. Only the cache's own files count
// and are ever dropped: the folder may be a link to a user's folder, and
// files put there by hand stay.

#include <cstdint>
#include <optional>
#include <string>

constexpr uint64_t kMostCachedReplayBytes = 20u << 20;

// The folder for the given XDG_CACHE_HOME and home values (either may be
// absent); empty when neither gives a place.
std::string ReplayCacheFolderFor(const char* xdgCacheHome, const char* home);
// The folder for the current environment and user.
std::string ReplayCacheFolder();

class ReplayCache {
 public:
  // An empty folder keeps nothing.
  explicit ReplayCache(std::string folder, uint64_t mostBytes = kMostCachedReplayBytes)
      : folder_(std::move(folder)), mostBytes_(mostBytes) {}

  // The bytes kept for the address, when there are any.
  std::optional<std::string> Find(const std::string& url) const;
  // Keeps the bytes for the address, written atomically, then drops the
  // oldest files until the folder is within its bound again. False, with
  // the reason, when they cannot be kept.
  bool Keep(const std::string& url, const std::string& bytes, std::string& problem) const;

  // The file that holds an address's bytes; empty when the address is too
  // long to name a file after.
  std::string PathFor(const std::string& url) const;
  const std::string& folder() const { return folder_; }

 private:
  void DropOldest(const std::string& kept) const;

  std::string folder_;
  uint64_t mostBytes_;
};
