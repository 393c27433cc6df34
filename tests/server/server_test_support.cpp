/*
 * Test helpers: a temporary folder deleted with its contents, and HTTP/1.1 clients over loopback
 * from a chosen source address. Exchange makes one-shot requests: it sends a request carrying
 * Connection: close, reads until the server closes, then splits status, head and body.
 * RawConnection keeps a socket open for pipelined or piecemeal requests, and SplitAnswers frames
 * its stream by Content-Length. The rest build submit and rank targets, place verified games
 * straight into a store, raise the descriptor limit and run SQLite's integrity check.
 */
#include "server/server_test_support.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

#include "server/score_store.h"

// mkdtemp rewrites the XXXXXX in place, so the pattern must sit in a writable buffer; the folder
// it makes has mode 0700.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "scored-test-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("mkdtemp failed");
  path = pattern;
}

// The error_code overload keeps the destructor from throwing; a folder that cannot be removed is
// left behind silently.
TempDir::~TempDir() {
  std::error_code ignored;
  std::filesystem::remove_all(path, ignored);
}

namespace {

// A socket connected to 127.0.0.1:port from `from`, or -1.
int Connect(int port, const char* from) {
  // SOCK_CLOEXEC keeps the descriptor out of any program this process later executes.
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return -1;
  // With 10-second send and receive timeouts, a silent server makes the call fail instead of
  // hanging the test.
  timeval timeout{10, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  // Binding to `from` with port 0 lets the kernel choose the port while the server sees the chosen
  // 127.x.y.z source address.
  inet_pton(AF_INET, from, &local.sin_addr);
  sockaddr_in remote{};
  remote.sin_family = AF_INET;
  remote.sin_port = htons(static_cast<uint16_t>(port));
  inet_pton(AF_INET, "127.0.0.1", &remote.sin_addr);
  if (bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0 ||
      connect(fd, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

namespace {

// Sends the request whole on a fresh connection and reads the answer.
HttpAnswer Exchange(int port, const std::string& request, const char* from) {
  // The status stays 0 (no answer) unless a well-formed head arrives.
  HttpAnswer answer;
  const int fd = Connect(port, from);
  if (fd < 0) return answer;
  size_t sent = 0;
  while (sent < request.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of SIGPIPE.
    const ssize_t n = send(fd, request.data() + sent, request.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    // On a zero or failed send, the loop stops but still reads, so an early answer such as an
    // error status is still seen.
    if (n <= 0) break;
    sent += static_cast<size_t>(n);
  }
  std::string raw;
  char buffer[4096];
  ssize_t n;
  // A signal to this process (a child it started ending, say) interrupts the
  // wait without ending the answer.
  while ((n = recv(fd, buffer, sizeof buffer, 0)) > 0 || (n < 0 && errno == EINTR)) {
    if (n > 0) raw.append(buffer, static_cast<size_t>(n));
  }
  close(fd);

  // The answer must start with "HTTP/1.1 " and contain the blank line; atoi at offset 9 reads the
  // code, e.g. "HTTP/1.1 404 Not Found" gives 404. The body is everything after the blank line,
  // which holds because the connection was closed.
  const size_t headEnd = raw.find("\r\n\r\n");
  if (raw.rfind("HTTP/1.1 ", 0) != 0 || headEnd == std::string::npos) return answer;
  answer.status = std::atoi(raw.c_str() + 9);
  answer.head = raw.substr(0, headEnd);
  answer.body = raw.substr(headEnd + 4);
  return answer;
}

}  // namespace

HttpAnswer HttpGet(int port, const std::string& target, const char* from, const char* method) {
  // Only methods other than GET and HEAD get "Content-Length: 0", so such a request without a body
  // is still framed.
  const bool hasBody = std::string(method) != "GET" && std::string(method) != "HEAD";
  return Exchange(port,
                  std::string(method) + " " + target +
                      " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                      (hasBody ? "Content-Length: 0\r\n" : "") + "\r\n",
                  from);
}

HttpAnswer HttpPost(int port, const std::string& target, const std::string& body, const char* from) {
  return Exchange(port,
                  "POST " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n" +
                      "Content-Type: application/octet-stream\r\nContent-Length: " +
                      std::to_string(body.size()) + "\r\n\r\n" + body,
                  from);
}

// fd is -1 when the connection failed, which Connected reports.
RawConnection::RawConnection(int port, const std::string& from) : fd(Connect(port, from.c_str())) {}

RawConnection::~RawConnection() {
  if (fd >= 0) close(fd);
}

// Loops over partial sends and returns false at the first zero or failed send, leaving the rest
// unsent.
bool RawConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

void RawConnection::ShutdownSending() { shutdown(fd, SHUT_WR); }

// A zero timeout makes poll report without waiting; POLLRDHUP shows the peer shut its writing
// side, and a failed poll also counts as closed.
bool RawConnection::StillOpen() const {
  if (fd < 0) return false;
  pollfd p{fd, POLLRDHUP, 0};
  if (poll(&p, 1, 0) < 0) return false;
  return (p.revents & (POLLRDHUP | POLLHUP | POLLERR)) == 0;
}

// The timeout applies to each wait, not to the whole read, so a steady trickle keeps it reading.
std::string RawConnection::ReadUntilClosed(int timeoutMs, bool* closed) {
  std::string raw;
  if (closed) *closed = false;
  for (;;) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) return raw;
    char buffer[65536];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    // A recv of 0 is an orderly close; an error is reported as closed too.
    if (n <= 0) {
      if (closed) *closed = true;
      return raw;
    }
    raw.append(buffer, static_cast<size_t>(n));
  }
}

// Re-parses the whole buffer after each read; one read can carry several pipelined answers, so
// more than `count` may be returned.
std::string RawConnection::ReadAnswers(size_t count, int timeoutMs) {
  std::string raw;
  while (SplitAnswers(raw).size() < count) {
    pollfd p{fd, POLLIN, 0};
    if (poll(&p, 1, timeoutMs) <= 0) break;
    char buffer[65536];
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    if (n <= 0) break;
    raw.append(buffer, static_cast<size_t>(n));
  }
  return raw;
}

// Each answer must start exactly at `at`; its body length comes from Content-Length, or 0 without
// it. Example: a head ending at offset 40 with length 3 gives the body raw[44, 47), and the next
// answer is sought at 47.
std::vector<HttpAnswer> SplitAnswers(const std::string& raw) {
  std::vector<HttpAnswer> answers;
  size_t at = 0;
  while (raw.compare(at, 9, "HTTP/1.1 ") == 0) {
    const size_t headEnd = raw.find("\r\n\r\n", at);
    if (headEnd == std::string::npos) break;
    HttpAnswer answer;
    answer.status = std::atoi(raw.c_str() + at + 9);
    answer.head = raw.substr(at, headEnd - at);
    const size_t mark = answer.head.find("Content-Length: ");
    // stoul reads the leading digits and stops at the "\r" after them.
    const size_t length = mark == std::string::npos ? 0 : std::stoul(answer.head.substr(mark + 16));
    if (headEnd + 4 + length > raw.size()) break;
    answer.body = raw.substr(headEnd + 4, length);
    answers.push_back(std::move(answer));
    at = headEnd + 4 + length;
  }
  return answers;
}

// Without Connection: close, the server keeps the connection for the next pipelined request.
std::string GetRequest(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

// Raises only the soft limit, capped at the hard limit; failures are ignored.
void AllowOpenFiles(int count) {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) != 0) return;
  if (limit.rlim_cur < static_cast<rlim_t>(count)) {
    limit.rlim_cur = std::min(limit.rlim_max, static_cast<rlim_t>(count));
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

// Example: "a&b #c" becomes "a%26b%20%23c"; each other byte is written as % plus its high and low
// hex digits.
std::string PercentEncode(std::string_view text) {
  static const char* const kHex = "0123456789ABCDEF";
  std::string out;
  for (char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
        byte == '~') {
      out.push_back(c);
    } else {
      out.push_back('%');
      out.push_back(kHex[byte >> 4]);
      out.push_back(kHex[byte & 15]);
    }
  }
  return out;
}

std::string SubmitTarget(const std::string& name, int score) {
  return "/projects/hscore_submit.php?game=brinebash&n=" + PercentEncode(name) +
         "&s=" + std::to_string(score);
}

std::string RankTarget(int score) {
  return "/projects/hscore_getrank.php?game=brinebash&score=" + std::to_string(score);
}

// The process id plus a shared atomic counter gives each ticket id a distinct value across threads
// and concurrent test processes.
bool SubmitVerifiedScore(ScoreStore& store, const std::string& name, int score) {
  static std::atomic<uint64_t> tickets{0};
  VerifiedGame game{name, score, "test-ticket-" + std::to_string(getpid()) + "-" + std::to_string(++tickets),
                    "replay of " + name + " " + std::to_string(score)};
  return store.SubmitVerified("brinebash", game) == VerifiedOutcome::Stored;
}

// result stays "cannot open" if opening, preparing or the first step fails; only the first row of
// the check is returned.
std::string IntegrityCheck(const std::string& sqliteFile) {
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  std::string result = "cannot open";
  if (sqlite3_open_v2(sqliteFile.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &statement, nullptr) == SQLITE_OK &&
      sqlite3_step(statement) == SQLITE_ROW) {
    result = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return result;
}
