#include "persistence/link_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {
// As many links as the system itself follows in one path.
constexpr int kMostLinks = 40;
}  // namespace

std::optional<std::string> FollowFinalLinks(const std::string& path, std::string& reason) {
  std::string at = path;
  for (int links = 0; links <= kMostLinks; ++links) {
    struct stat info;
    if (lstat(at.c_str(), &info) != 0) {
      if (errno == ENOENT) return at;
      reason = std::strerror(errno);
      return std::nullopt;
    }
    if (!S_ISLNK(info.st_mode)) return at;
    std::string target(4096, '\0');
    ssize_t length = readlink(at.c_str(), target.data(), target.size());
    if (length < 0 || size_t(length) >= target.size()) {
      reason = length < 0 ? std::strerror(errno) : "its link is too long";
      return std::nullopt;
    }
    target.resize(size_t(length));
    // A relative link is read from the folder the link is in.
    size_t slash = at.rfind('/');
    if (!target.empty() && target.front() != '/' && slash != std::string::npos)
      target = at.substr(0, slash + 1) + target;
    at = target;
  }
  reason = std::strerror(ELOOP);
  return std::nullopt;
}
