/*
 * Serves and sends admin requests over a Unix stream socket. Listen binds the socket and starts
 * Serve on its own thread. Serve polls the listening socket together with a stop pipe and answers
 * one client at a time, one request per connection. The destructor writes to the pipe, joins the
 * thread and removes the socket. AskServer connects, sends one line and reads until the server
 * closes, then splits the reply into status, line and body. Both sides time out sends and receives
 * after kExchangeSeconds.
 */
#include "server/admin_socket.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace {

// How long one side waits for the other to send or take bytes.
constexpr int kExchangeSeconds = 30;

bool AddressOf(const std::string& path, sockaddr_un& address) {
  address = {};
  address.sun_family = AF_UNIX;
  // sun_path must hold the path and its terminating zero, so a path as long as the array is
  // refused rather than cut.
  if (path.size() >= sizeof address.sun_path) return false;
  std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
  return true;
}

void SetTimeouts(int fd) {
  timeval timeout{kExchangeSeconds, 0};
  // With these timeouts, a stalled peer fails the exchange instead of holding the one serving
  // thread forever.
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  setsockopt(fd, SOL_SOCKET, SO_SNDTIMEO, &timeout, sizeof timeout);
}

bool SendAll(int fd, const std::string& bytes) {
  size_t sent = 0;
  while (sent < bytes.size()) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE that would end
    // the process.
    const ssize_t n = send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    sent += static_cast<size_t>(n);
  }
  return true;
}

// Reads until the peer closes (or, with `untilNewline`, a whole line came).
bool ReadAll(int fd, std::string& into, bool untilNewline, size_t most) {
  char chunk[65536];
  for (;;) {
    // The buffer is checked for a newline before each read, so bytes past the line are never
    // waited for.
    if (untilNewline && into.find('\n') != std::string::npos) return true;
    const ssize_t n = recv(fd, chunk, sizeof chunk, 0);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    // The peer closing ends a whole-body read successfully, but a line read succeeds only once a
    // newline has come.
    if (n == 0) return !untilNewline;
    into.append(chunk, static_cast<size_t>(n));
    // Going past most fails the read; the server allows 4096 bytes for a request.
    if (into.size() > most) return false;
  }
}

}  // namespace

std::string AdminSocketPath(const std::string& databasePath) { return databasePath + ".admin"; }

AdminSocket::AdminSocket(Perform perform) : perform(std::move(perform)) {}

AdminSocket::~AdminSocket() {
  if (server.joinable()) {
    const char stop = 1;
    // One byte on the pipe wakes Serve's poll and makes it return.
    if (write(stopPipe[1], &stop, 1) < 0) {
      // The pipe is ours and empty; nothing else can fail it.
    }
    server.join();
  }
  if (listening >= 0) {
    close(listening);
    // The socket file is removed only when this object had it listening.
    unlink(path.c_str());
  }
  for (int fd : stopPipe) {
    if (fd >= 0) close(fd);
  }
}

bool AdminSocket::Listen(const std::string& at, std::string* error) {
  path = at;
  sockaddr_un address;
  if (!AddressOf(path, address)) {
    *error = "admin commands: the socket path " + path + " is too long";
    return false;
  }
  listening = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  // The stop pipe is made before the thread starts, so Serve always has it to poll.
  if (listening < 0 || pipe2(stopPipe, O_CLOEXEC) != 0) {
    *error = std::string("admin commands: ") + std::strerror(errno);
    return false;
  }
  // The server holds the database, so a socket already there was left by one
  // that is gone.
  unlink(path.c_str());
  // Only the server's user may send commands: the socket is made with no
  // access for anyone else.
  const mode_t old = umask(0177);
  const int bound = bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
  umask(old);
  // On failure the listening socket is closed, while the stop pipe is left for the destructor to
  // close.
  if (bound != 0 || ::listen(listening, 4) != 0) {
    *error = "admin commands: cannot listen at " + path + ": " + std::strerror(errno);
    close(listening);
    listening = -1;
    return false;
  }
  // The thread uses this object, so the destructor joins it before closing anything it polls.
  server = std::thread([this] { Serve(); });
  return true;
}

void AdminSocket::Serve() {
  for (;;) {
    pollfd waits[2] = {{listening, POLLIN, 0}, {stopPipe[0], POLLIN, 0}};
    if (poll(waits, 2, -1) < 0) {
      if (errno == EINTR) continue;
      return;
    }
    // The stop pipe is checked before accepting, so a stop wins even with a client waiting.
    if (waits[1].revents) return;
    const int client = accept4(listening, nullptr, nullptr, SOCK_CLOEXEC);
    // A failed accept is skipped and the loop polls again.
    if (client < 0) continue;
    SetTimeouts(client);
    Answer(client);
    close(client);
  }
}

void AdminSocket::Answer(int client) {
  std::string request;
  if (!ReadAll(client, request, true, 4096)) return;
  // The request is cut at its first newline; anything after it is ignored.
  request.resize(request.find('\n'));
  const size_t space = request.find(' ');
  // The first space splits command from argument, so "hide-name Old Salt" gives command hide-name
  // and argument "Old Salt".
  AdminRequest asked{request.substr(0, space), space == std::string::npos ? "" : request.substr(space + 1)};
  const AdminAnswer answer = perform(asked);
  // The answer is the status number, a space, the line, a newline, then the body. Serve closing
  // the connection marks the body's end.
  SendAll(client, std::to_string(answer.status) + " " + answer.line + "\n" + answer.body);
}

std::optional<AdminAnswer> AskServer(const std::string& socketPath, const AdminRequest& request) {
  sockaddr_un address;
  if (!AddressOf(socketPath, address)) return std::nullopt;
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return std::nullopt;
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return std::nullopt;
  }
  SetTimeouts(fd);
  std::string raw;
  const bool ok = SendAll(fd, request.command + (request.argument.empty() ? "" : " " + request.argument) + "\n") &&
                  ReadAll(fd, raw, false, static_cast<size_t>(1) << 40);
  close(fd);
  const size_t newline = raw.find('\n');
  const size_t space = raw.find(' ');
  // A reply with no status before its first newline means the exchange broke. A server did answer,
  // so this is a failed answer rather than nothing.
  if (!ok || newline == std::string::npos || space == std::string::npos || space > newline) {
    return AdminAnswer{kAdminFailed, "the server stopped answering midway", ""};
  }
  AdminAnswer answer;
  // atoi reads the leading status number, so "3 no game ..." gives 3.
  answer.status = std::atoi(raw.substr(0, space).c_str());
  answer.line = raw.substr(space + 1, newline - space - 1);
  answer.body = raw.substr(newline + 1);
  return answer;
}
