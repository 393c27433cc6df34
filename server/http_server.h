#pragma once
// The HTTP/1.1 server under the score server: Boost.Beast's parser on Asio's
// event loop. A few threads serve every connection; handlers that wait on the
// database run on a pool of their own. It keeps slow, idle and greedy clients
// from holding it: a request head must arrive whole within a deadline, heads
// are capped in size and fields, connections are capped per client address and
// in all (idle ones are given up first when full), requests with a body are
// refused but on the routes that take one (framed by Content-Length, capped,
// and given the head's deadline), and pipelined requests are answered in
// order. Routes may answer later, from another thread, without holding one.
// Answers are written as the client takes them, big bodies (files) piece by
// piece; a client that stops taking its answer is given up.

#include <functional>
#include <memory>
#include <string>

class HttpConnection;
class HttpObserver;
class Router;

struct HttpLimits {
  int maxConnections = 1000;
  int maxPerAddress = 16;
  double requestSeconds = 5;  // a whole request head, from connecting or the previous answer
  // An answer is given up when the client takes none of it for this long;
  // however long the whole takes, a client that keeps reading gets it.
  double writeSeconds = 10;
  int maxHeadBytes = 8192;
  int maxHeaderFields = 64;
};

struct HttpServerOptions {
  std::string address = "127.0.0.1";
  int port = 8765;  // 0: any free port
  HttpLimits limits;
  int waitingThreads = 16;  // run the handlers that wait on the database
  // Gets one line per answered request when set: address, method, target, status.
  std::function<void(const std::string&)> log;
  // Told of every answer and eviction when set (the metrics); outlives the server.
  HttpObserver* observer = nullptr;
};

class HttpServer {
 public:
  HttpServer(const Router& router, HttpServerOptions options);
  ~HttpServer();

  // Binds the listening socket; false with a reason when it cannot.
  bool Bind(std::string* error);
  int Port() const;
  // Connections open now.
  size_t OpenConnections() const;
  // Serves until Stop, then returns within about 2 s: answers under way are
  // finished when they can be in that time, every other connection is closed.
  void Serve();
  // Safe from any thread, before, during or after Serve.
  void Stop();

 private:
  friend class HttpConnection;
  struct Impl;
  std::unique_ptr<Impl> impl;
};

// The log line of one answered request: client address, method, target and
// status. Bytes of the target outside printable ASCII are written as %XX.
std::string RequestLogLine(const std::string& address, const std::string& method,
                           const std::string& target, int status);
