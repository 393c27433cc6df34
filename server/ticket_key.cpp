#include "server/ticket_key.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <openssl/evp.h>
#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <sstream>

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

// A key whose bytes take fewer values than this is refused: 32 random bytes
// take about 30, and a key written as hex digits 16.
constexpr size_t kLeastByteValues = 8;

bool Weak(const std::string& bytes) {
  bool seen[256] = {};
  size_t values = 0;
  for (unsigned char b : bytes) {
    if (!seen[b]) ++values;
    seen[b] = true;
  }
  return values < kLeastByteValues;
}

// Reads a file that only its owner may read, of at most `most` bytes. Never
// blocks on a FIFO or a device: it is opened without waiting and refused
// unless it is a regular file. False with the reason in `problem`;
// `missing` says whether it was for want of a file.
bool ReadPrivateFile(const std::string& path, size_t most, std::string& bytes, std::string& problem,
                     bool* missing) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY);
  if (missing) *missing = fd < 0 && errno == ENOENT;
  if (fd < 0) {
    problem = errno == ELOOP ? "it is a symbolic link" : std::strerror(errno);
    return false;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    problem = "it is not a regular file";
  } else if (info.st_mode & (S_IRWXG | S_IRWXO)) {
    problem = "other users may read or change it (chmod 600 it)";
  } else {
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0 && bytes.size() < most) bytes.append(buffer, n);
    if (n < 0) problem = std::strerror(errno);
  }
  close(fd);
  return problem.empty();
}

// Writes the file whole under a temporary name, then renames it into place.
bool ReplaceFile(const std::string& path, const std::string& bytes, std::string* problem) {
  const std::string temporary = path + ".new-" + std::to_string(getpid());
  const int fd = open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    *problem = std::strerror(errno);
    return false;
  }
  const bool written = WriteAll(fd, bytes) && fsync(fd) == 0;
  const int writeError = errno;
  close(fd);
  if (!written || rename(temporary.c_str(), path.c_str()) != 0) {
    *problem = std::strerror(written ? errno : writeError);
    unlink(temporary.c_str());
    return false;
  }
  return true;
}

std::string ToHex(const std::string& bytes) {
  return HexText(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
}

std::optional<std::string> FromHex(const std::string& hex) {
  if (hex.empty() || hex.size() % 2 != 0) return std::nullopt;
  std::string bytes;
  for (size_t i = 0; i < hex.size(); i += 2) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(hex.data() + i, hex.data() + i + 2, value, 16);
    if (error != std::errc() || end != hex.data() + i + 2) return std::nullopt;
    bytes.push_back(static_cast<char>(value));
  }
  return bytes;
}

}  // namespace

std::optional<TicketKey> TicketKey::LoadOrCreate(const std::string& path, std::string* error) {
  std::string bytes, problem;
  bool missing = false;
  if (!ReadPrivateFile(path, 4096, bytes, problem, &missing) && missing) {
    if (!CreateKeyFile(path, error)) return std::nullopt;
    problem.clear();
    ReadPrivateFile(path, 4096, bytes, problem, nullptr);
  }
  if (problem.empty() && bytes.size() < kBytes) problem = "it holds fewer than 32 bytes";
  if (problem.empty() && Weak(bytes)) {
    problem = "it is weak: its bytes take fewer than " + std::to_string(kLeastByteValues) +
              " different values (make one with: head -c 32 /dev/urandom > FILE)";
  }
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

std::string TicketKey::Id() const { return Sign("ticket key id").substr(0, 8); }

std::optional<TicketKeys> TicketKeys::Load(const std::string& path, int64_t now,
                                           int64_t lifetimeSeconds, std::string* error,
                                           std::string* warning) {
  std::optional<TicketKey> key = TicketKey::LoadOrCreate(path, error);
  if (!key) return std::nullopt;
  TicketKeys keys(std::move(*key));
  // One line per key: its bytes in hex, and when it was replaced (0: in use).
  const std::string record = path + ".used";
  std::string text, problem;
  bool missing = false;
  if (!ReadPrivateFile(record, 1 << 20, text, problem, &missing) && !missing) {
    *error = "cannot use the record of earlier ticket keys " + record + ": " + problem;
    return std::nullopt;
  }
  std::istringstream lines(text);
  std::string hex;
  int64_t replacedAt = 0;
  while (lines >> hex >> replacedAt) {
    std::optional<std::string> bytes = FromHex(hex);
    if (!bytes || *bytes == keys.current.secret) continue;
    // A key in use at the last start and gone now was replaced since then;
    // its last ticket is no older than now.
    if (replacedAt == 0) replacedAt = now;
    if (now - replacedAt > lifetimeSeconds) continue;
    keys.retired.push_back({TicketKey(std::move(*bytes)), replacedAt});
  }
  std::string updated = ToHex(keys.current.secret) + " 0\n";
  for (const Retired& r : keys.retired) updated += ToHex(r.key.secret) + " " + std::to_string(r.replacedAt) + "\n";
  if (updated != text && !ReplaceFile(record, updated, &problem)) {
    *warning = "cannot write the record of earlier ticket keys " + record + " (" + problem +
               "): tickets signed with this key will be refused after it is replaced and the "
               "server restarted";
  }
  return keys;
}

std::vector<const TicketKey*> TicketKeys::Candidates(const std::string& id) const {
  std::vector<const TicketKey*> keys;
  if (id.empty() || current.Id() == id) keys.push_back(&current);
  for (const Retired& r : retired) {
    if (id.empty() || r.key.Id() == id) keys.push_back(&r.key);
  }
  return keys;
}

std::string DefaultKeyPath(const std::string& databaseFolder) {
  return (databaseFolder.empty() ? std::string(".") : databaseFolder) + "/ticket.key";
}
