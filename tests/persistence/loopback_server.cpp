#include "persistence/loopback_server.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <stdexcept>

namespace {

sockaddr_in LoopbackAt(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(uint16_t(port));
  return address;
}

int BoundPort(int socketFd) {
  sockaddr_in bound{};
  socklen_t size = sizeof bound;
  // Any error from getsockname is not checked; the port comes back converted to host byte order.
  getsockname(socketFd, reinterpret_cast<sockaddr*>(&bound), &size);
  return ntohs(bound.sin_port);
}

// Waits up to 20 ms for the socket to become readable.
bool Readable(int fd) {
  pollfd entry{fd, POLLIN, 0};
  // The 20 ms limit bounds how long a loop takes to notice that stopping has been set.
  return poll(&entry, 1, 20) > 0;
}

const char* ReasonFor(int status) {
  if (status == 200) return "OK";
  if (status == 302) return "Found";
  if (status == 404) return "Not Found";
  if (status == 403) return "Forbidden";
  if (status == 422) return "Unprocessable Content";
  if (status == 503) return "Service Unavailable";
  // Any status without a listed phrase is sent with the phrase "Error".
  return "Error";
}

}  // namespace

LoopbackServer::LoopbackServer(Handler handlerIn) : handler(std::move(handlerIn)) {
  listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAt(0);
  // A failure of socket, bind or listen throws; the backlog of 64 allows many connections at once.
  if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(listener, 64) != 0) {
    throw std::runtime_error("loopback listener");
  }
  port = BoundPort(listener);
  // The accept thread starts last, after listener and port are set, because AcceptLoop reads
  // listener.
  acceptor = std::thread(&LoopbackServer::AcceptLoop, this);
}

LoopbackServer::~LoopbackServer() {
  {
    std::lock_guard<std::mutex> guard(lock);
    stopping = true;
  }
  changed.notify_all();
  // After the acceptor returns, nothing adds to threads, so the loop below can join them without
  // the lock.
  acceptor.join();
  for (std::thread& thread : threads) thread.join();
  close(listener);
}

std::string LoopbackServer::Address() const { return "http://127.0.0.1:" + std::to_string(port); }

std::vector<std::string> LoopbackServer::RequestLines() const {
  std::lock_guard<std::mutex> guard(lock);
  std::vector<std::string> lines;
  for (const LoopbackRequest& request : requests) lines.push_back(request.line);
  return lines;
}

std::vector<LoopbackRequest> LoopbackServer::Requests() const {
  std::lock_guard<std::mutex> guard(lock);
  return requests;
}

bool LoopbackServer::WaitForRequests(size_t count, std::chrono::milliseconds timeout) const {
  std::unique_lock<std::mutex> guard(lock);
  // The predicate is checked under the lock; false means fewer than count requests had arrived
  // when the timeout ran out.
  return changed.wait_for(guard, timeout, [&] { return requests.size() >= count; });
}

void LoopbackServer::Release() {
  {
    std::lock_guard<std::mutex> guard(lock);
    released = true;
  }
  changed.notify_all();
}

void LoopbackServer::AcceptLoop() {
  for (;;) {
    {
      std::lock_guard<std::mutex> guard(lock);
      if (stopping) return;
    }
    // Polling instead of a blocking accept lets the loop check stopping again every 20 ms.
    if (!Readable(listener)) continue;
    int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection < 0) continue;
    std::lock_guard<std::mutex> guard(lock);
    threads.emplace_back(&LoopbackServer::Serve, this, connection);
  }
}

void LoopbackServer::Serve(int connection) {
  std::string request;
  // The head, then as much body as its Content-Length says.
  auto complete = [&] {
    // The offset of 17 is the length of "\r\nContent-Length:", and only a field inside the head
    // counts. For example, with the blank line starting at 100 and a length of 5, the request is
    // complete at 109 bytes.
    size_t headEnd = request.find("\r\n\r\n");
    if (headEnd == std::string::npos) return false;
    size_t length = 0;
    size_t field = request.find("\r\nContent-Length:");
    if (field != std::string::npos && field < headEnd)
      length = std::strtoul(request.c_str() + field + 17, nullptr, 10);
    return request.size() >= headEnd + 4 + length;
  };
  while (!complete()) {
    {
      std::lock_guard<std::mutex> guard(lock);
      if (stopping) break;
    }
    if (!Readable(connection)) continue;
    char buffer[16384];
    ssize_t got = read(connection, buffer, sizeof buffer);
    // End of stream or a read error stops reading; whatever has arrived is still recorded.
    if (got <= 0) break;
    request.append(buffer, size_t(got));
  }
  // Without any "\r\n", find gives npos, and the whole request becomes the line.
  std::string line = request.substr(0, request.find("\r\n"));
  {
    std::lock_guard<std::mutex> guard(lock);
    size_t headEnd = request.find("\r\n\r\n");
    // When no blank line arrived, head holds the whole request and body stays empty.
    LoopbackRequest arrived{line, request.substr(0, headEnd), ""};
    if (headEnd != std::string::npos) arrived.body = request.substr(headEnd + 4);
    requests.push_back(std::move(arrived));
  }
  changed.notify_all();

  // The handler runs outside the lock, so it may take time without blocking other threads.
  LoopbackReply reply = handler(line);
  {
    std::unique_lock<std::mutex> guard(lock);
    // A silent reply waits here until stopping; a held reply waits until Release() or stopping.
    changed.wait(guard, [&] {
      return stopping || (!reply.silent && (!reply.holdUntilRelease || released));
    });
    changed.wait_for(guard, reply.delay, [&] { return stopping; });
    // On stopping, the connection closes without any answer.
    if (stopping) {
      close(connection);
      return;
    }
  }
  std::string answer = "HTTP/1.1 " + std::to_string(reply.status) + " " + ReasonFor(reply.status) +
                       "\r\nContent-Type: text/html\r\nContent-Length: " + std::to_string(reply.body.size()) +
                       (reply.status == 302 ? "\r\nLocation: /elsewhere" : "") +
                       "\r\nConnection: close\r\n\r\n" + reply.body;
  // Content-Length still gives the full body size. For a body "abcdef" with cutAfter 2, only the
  // head and "ab" are sent, so the client waits for four bytes that never come.
  if (reply.cutAfter < reply.body.size()) answer.resize(answer.size() - reply.body.size() + reply.cutAfter);
  for (size_t sent = 0; sent < answer.size();) {
    // MSG_NOSIGNAL turns a closed peer into an error return instead of a SIGPIPE.
    ssize_t put = send(connection, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
    if (put <= 0) break;
    sent += size_t(put);
  }
  if (reply.cutAfter < reply.body.size()) {
    // After a cut answer, the connection stays open until stopping, so the client sees a stalled
    // transfer rather than a closed one.
    std::unique_lock<std::mutex> guard(lock);
    changed.wait(guard, [&] { return stopping; });
  }
  close(connection);
}

std::string UnreachableAddress() {
  // A port the system just handed out and nobody listens on any more.
  int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAt(0);
  // The socket is bound but never listens and is closed at once, so connecting to its port finds
  // nothing.
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  int port = BoundPort(probe);
  close(probe);
  return "http://127.0.0.1:" + std::to_string(port);
}

std::string QueryParameter(const std::string& requestLine, const std::string& name) {
  size_t query = requestLine.find('?');
  // When no space follows the query, end is npos and the substring runs to the end of the line.
  size_t end = requestLine.find(' ', query == std::string::npos ? 0 : query);
  if (query == std::string::npos) return "";
  std::string text = requestLine.substr(query + 1, end - query - 1);
  // Using <= checks the empty pair after a trailing '&'; the loop ends when at passes the end.
  for (size_t at = 0; at <= text.size();) {
    size_t next = text.find('&', at);
    if (next == std::string::npos) next = text.size();
    std::string pair = text.substr(at, next - at);
    size_t equals = pair.find('=');
    // The first pair with the exact name wins, and a pair without '=' is skipped.
    if (equals != std::string::npos && pair.substr(0, equals) == name) {
      std::string value;
      for (size_t i = equals + 1; i < pair.size(); ++i) {
        // For example, "%41" gives 'A'. A '%' without two more characters after it is kept as it
        // is, and '+' is not turned into a space.
        if (pair[i] == '%' && i + 2 < pair.size()) {
          value.push_back(char(std::strtol(pair.substr(i + 1, 2).c_str(), nullptr, 16)));
          i += 2;
        } else {
          value.push_back(pair[i]);
        }
      }
      return value;
    }
    at = next + 1;
  }
  return "";
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  // The condition is checked before the deadline, so a condition that already holds returns true
  // even with a zero timeout.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}
