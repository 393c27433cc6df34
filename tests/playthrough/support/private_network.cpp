/*
 * Moves the process into a new network namespace and brings its loopback up. It first tries
 * directly; when that is refused, it tries inside a new user namespace that maps the caller to
 * root there.
 */
#include "playthrough/support/private_network.h"

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

bool WriteProcFile(const char* path, const std::string& text) {
  const int fd = open(path, O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // A short write counts as a failure, the same as a failed open or write.
  const bool written = write(fd, text.data(), text.size()) == ssize_t(text.size());
  close(fd);
  return written;
}

}  // namespace

bool EnterPrivateNetwork(std::string* problem) {
  const uid_t uid = geteuid();
  const gid_t gid = getegid();
  if (unshare(CLONE_NEWNET) != 0) {
    // Not root: a user namespace of its own grants the right to make one.
    if (unshare(CLONE_NEWUSER | CLONE_NEWNET) != 0) {
      *problem = std::string("unshare: ") + std::strerror(errno);
      return false;
    }
    // setgroups must be set to "deny" before an unprivileged process may write gid_map. Each map
    // line "0 <id> 1" maps id 0 inside to the caller's id outside, one id long; for example, uid
    // 1000 gives "0 1000 1".
    if (!WriteProcFile("/proc/self/setgroups", "deny") ||
        !WriteProcFile("/proc/self/uid_map", "0 " + std::to_string(uid) + " 1") ||
        !WriteProcFile("/proc/self/gid_map", "0 " + std::to_string(gid) + " 1")) {
      *problem = std::string("mapping the user: ") + std::strerror(errno);
      return false;
    }
  }
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  ifreq request{};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  // Reads the flags, ORs in IFF_UP with the comma operator, then writes them back. The loopback of
  // a new namespace starts down.
  const bool up = fd >= 0 && ioctl(fd, SIOCGIFFLAGS, &request) == 0 &&
                  (request.ifr_flags |= IFF_UP, ioctl(fd, SIOCSIFFLAGS, &request) == 0);
  if (!up) *problem = std::string("bringing the loopback up: ") + std::strerror(errno);
  if (fd >= 0) close(fd);
  return up;
}
