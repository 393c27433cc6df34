#pragma once
// A tiny HTTP listener on 127.0.0.1 for the score client's tests. It records
// every request line and answers each as its handler says: at once, after a
// delay, after Release(), never (a silent server), or with an HTTP error.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct LoopbackReply {
  std::string body;
  int status = 200;
  bool holdUntilRelease = false;  // answer only after Release()
  bool silent = false;            // accept, read the request, never answer
  std::chrono::milliseconds delay{0};  // then wait this long before answering
  // Sends the head and only this many bytes of the body, then holds the
  // connection open without another byte: an answer cut off by a time-out.
  size_t cutAfter = std::string::npos;
};

// A request as it arrived: its line, its head's fields and its body (read
// to its Content-Length).
struct LoopbackRequest {
  std::string line;
  std::string head;
  std::string body;
};

class LoopbackServer {
 public:
  using Handler = std::function<LoopbackReply(const std::string& requestLine)>;

  explicit LoopbackServer(Handler handler);
  // Closes every connection, held or silent, and joins the threads.
  ~LoopbackServer();

  std::string Address() const;  // "http://127.0.0.1:<port>"
  std::vector<std::string> RequestLines() const;
  std::vector<LoopbackRequest> Requests() const;
  // Waits until at least count requests have arrived; false on time-out.
  bool WaitForRequests(size_t count, std::chrono::milliseconds timeout) const;
  void Release();

 private:
  void AcceptLoop();
  void Serve(int connection);

  Handler handler;
  int listener = -1;
  int port = 0;
  mutable std::mutex lock;
  mutable std::condition_variable changed;
  std::vector<LoopbackRequest> requests;
  bool released = false;
  bool stopping = false;
  std::vector<std::thread> threads;
  std::thread acceptor;
};

// A loopback address where nothing listens.
std::string UnreachableAddress();

// The value of one parameter of a request line's query, percent-decoded.
std::string QueryParameter(const std::string& requestLine, const std::string& name);

// Polls the condition every few milliseconds; false when it stays false.
bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout);
