// The score server's request handling: the bytes go to a running server, on
// one connection of its own, as one or more pipelined requests, through the
// real parser and router to every route (tickets, uploads with a body, ranks,
// boards, replays, the browser build's files) over an SQLite store in a
// scratch folder in memory. The connection must end with the server closing
// it once the bytes are answered.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>

#include "fuzz/fuzz_support.h"
#include "server/score_server.h"
#include "server/sqlite_score_store.h"
#include "server/ticket_key.h"

namespace {

// The tickets in the seed requests were signed with this key at this time;
// the server's clock is set a minute after it, so they stay good.
constexpr int64_t kSeedTicketsIssued = 1'900'000'000;
constexpr int64_t kSeedTicketsAge = 60;
// The server answers and closes within this; longer is a hang.
constexpr int kAnswerMilliseconds = 10000;

void Fail(const char* what) {
  std::fprintf(stderr, "http requests: %s\n", what);
  std::abort();
}

std::string MakeWebRoot() {
  const std::string root = FuzzScratchFolder() + "/web";
  std::filesystem::create_directories(root + "/assets");
  WriteFuzzFile(root + "/index.html", "<!doctype html><title>Brinebash</title>\n");
  WriteFuzzFile(root + "/brinebash.js", std::string(2000, ';'));
  WriteFuzzFile(root + "/brinebash.wasm", std::string("\0asm\1\0\0\0", 8));
  WriteFuzzFile(root + "/assets/deck.png", "\x89PNG\r\n\x1a\n");
  WriteFuzzFile(root + "/.hidden", "secret\n");
  return root;
}

// Starts the server once, on a free port of the loopback address.
int ServerPort() {
  static const int port = [] {
    auto* store = new SqliteScoreStore(FuzzScratchFolder() + "/scores.db");
    ServerOptions options;
    options.port = 0;
    options.rateLimit.count = 0;  // every input is served the same way
    options.threads = 2;
    options.limits.maxPerAddress = 1000;
    options.webRoot = MakeWebRoot();
    options.ticketKey = TicketKey::FromBytes(std::string(TicketKey::kBytes, 'k'));
    options.verifyThreads = 1;
    options.clockOffset = kSeedTicketsIssued + kSeedTicketsAge - int64_t(std::time(nullptr));
    auto* server = new ScoreServer(*store, options);
    std::string error;
    if (!server->Bind(&error)) Fail(error.c_str());
    std::thread([server] { server->Serve(); }).detach();
    return server->Port();
  }();
  return port;
}

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) Fail("no socket");
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Thousands of connections a minute leave the loopback's ports waiting out
  // their closing (TIME_WAIT) on the server's side; a connection waits for a
  // free one rather than failing.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMilliseconds);
  while (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    if (errno != EADDRNOTAVAIL || std::chrono::steady_clock::now() > deadline) {
      std::perror("http requests: connect");
      Fail("cannot connect");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  return fd;
}

// Sends the bytes and reads the answers at once (so that neither side waits
// on a full buffer), then waits for the server to close.
void Exchange(int fd, std::string_view bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerMilliseconds);
  bool sending = !bytes.empty();
  if (!sending) shutdown(fd, SHUT_WR);
  char buffer[65536];
  for (;;) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) Fail("the server neither answered nor closed the connection in time");
    pollfd wait{fd, short(POLLIN | (sending ? POLLOUT : 0)), 0};
    if (poll(&wait, 1, int(left.count())) < 0) continue;
    if (sending && (wait.revents & (POLLOUT | POLLERR | POLLHUP))) {
      const ssize_t sent = send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
      if (sent > 0) bytes.remove_prefix(size_t(sent));
      // A server that closed early has refused the rest.
      if (sent < 0 && errno != EAGAIN && errno != EINTR) bytes = {};
      if (bytes.empty()) {
        shutdown(fd, SHUT_WR);
        sending = false;
      }
    }
    if (wait.revents & (POLLIN | POLLERR | POLLHUP)) {
      const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
      if (got == 0) return;
      if (got < 0 && errno != EAGAIN && errno != EINTR) return;  // reset: closed too
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const int fd = Connect(ServerPort());
  Exchange(fd, FuzzText(data, size));
  close(fd);
  return 0;
}
