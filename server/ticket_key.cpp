#include "server/ticket_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cerrno>
#include <cstring>

#include "server/hex_text.h"

namespace {

bool WriteAll(int fd, const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

// Writes a fresh key beside the path and links it into place, so that two
// servers starting at once on one folder end up with the same key: the second
// link fails and that server reads the first one's file.
bool CreateKeyFile(const std::string& path, std::string* error) {
  std::string bytes(TicketKey::kBytes, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(bytes.data()), static_cast<int>(bytes.size())) != 1) {
    *error = "cannot make a ticket key: the system gives no random bytes";
    return false;
  }
  const std::string temporary = path + ".new-" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) {
    *error = "cannot create the ticket key " + path + ": " + std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  close(fd);
  const bool linked = written && (link(temporary.c_str(), path.c_str()) == 0 || errno == EEXIST);
  const int linkError = errno;
  unlink(temporary.c_str());
  if (!linked) {
    *error = "cannot create the ticket key " + path + ": " + std::strerror(written ? linkError : EIO);
    return false;
  }
  return true;
}

}  // namespace

std::optional<TicketKey> TicketKey::LoadOrCreate(const std::string& path, std::string* error) {
  int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0 && errno == ENOENT) {
    if (!CreateKeyFile(path, error)) return std::nullopt;
    fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  }
  if (fd < 0) {
    *error = "cannot read the ticket key " + path + ": " + std::strerror(errno);
    return std::nullopt;
  }
  struct stat info;
  std::string bytes;
  std::string problem;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = "it is not a regular file";
  } else if (info.st_mode & (S_IRWXG | S_IRWXO)) {
    problem = "other users may read or change it (chmod 600 it)";
  } else {
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && bytes.size() < 4096) bytes.append(buffer, n);
    if (n < 0) problem = std::strerror(errno);
    else if (bytes.size() < kBytes) problem = "it holds fewer than 32 bytes";
  }
  close(fd);
  if (!problem.empty()) {
    *error = "cannot use the ticket key " + path + ": " + problem;
    return std::nullopt;
  }
  return TicketKey(std::move(bytes));
}

std::string TicketKey::Sign(const std::string& text) const {
  unsigned char mac[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  HMAC(EVP_sha256(), secret.data(), static_cast<int>(secret.size()),
       reinterpret_cast<const unsigned char*>(text.data()), text.size(), mac, &size);
  return HexText(mac, size);
}

std::string DefaultKeyPath(const std::string& databaseFolder) {
  return (databaseFolder.empty() ? std::string(".") : databaseFolder) + "/ticket.key";
}
