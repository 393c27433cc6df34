#pragma once
// Helpers for the score server tests: a temporary folder, and plain HTTP GETs
// over loopback from a chosen local address.

#include <string>
#include <string_view>
#include <vector>

class ScoreStore;

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  std::string File(const std::string& name) const { return path + "/" + name; }

  std::string path;
};

struct HttpAnswer {
  int status = 0;  // 0: no answer (connection refused or closed early)
  std::string head;
  std::string body;
};

// One request on a fresh connection (Connection: close) to 127.0.0.1:port,
// made from the local address `from` (any 127.x.y.z works on loopback).
HttpAnswer HttpGet(int port, const std::string& target, const char* from = "127.0.0.1",
                   const char* method = "GET");

// A POST of the body (Content-Length framed), as HttpGet.
HttpAnswer HttpPost(int port, const std::string& target, const std::string& body,
                    const char* from = "127.0.0.1");

// A raw TCP connection to 127.0.0.1:port from the local address `from`, for
// sending requests byte by byte, in pieces or pipelined. Closed on destruction.
class RawConnection {
 public:
  RawConnection(int port, const std::string& from = "127.0.0.1");
  ~RawConnection();
  RawConnection(const RawConnection&) = delete;
  RawConnection& operator=(const RawConnection&) = delete;

  bool Connected() const { return fd >= 0; }
  // False once the server has closed the connection (or never opened it).
  bool StillOpen() const;
  // For polling many connections at once.
  int Descriptor() const { return fd; }
  bool Send(std::string_view bytes);
  void ShutdownSending();
  // Reads until the server closes the connection or `timeoutMs` passes
  // without anything arriving; `closed` tells which.
  std::string ReadUntilClosed(int timeoutMs, bool* closed = nullptr);
  // Reads until `count` whole answers have arrived (or as above).
  std::string ReadAnswers(size_t count, int timeoutMs);

 private:
  int fd = -1;
};

// The answers in a stream of bytes, in order; a cut-off last answer is left out.
std::vector<HttpAnswer> SplitAnswers(const std::string& raw);

// A GET request for the target, as a client keeping its connection open sends it.
std::string GetRequest(const std::string& target);

// Lets this process hold this many open descriptors (tests with many connections).
void AllowOpenFiles(int count);

// Percent-encodes every byte but letters, digits and "-._~", as the game does.
std::string PercentEncode(std::string_view text);

std::string SubmitTarget(const std::string& name, int score);
std::string RankTarget(int score);

// Stores a verified game straight into the store, as an upload that replayed
// does, with a fresh ticket id; its replay is a stand-in made of the name and
// score. True when it was stored.
bool SubmitVerifiedScore(ScoreStore& store, const std::string& name, int score);

// SQLite's PRAGMA integrity_check of the file, opened read-only: "ok" when
// the file is sound, "cannot open" when it cannot be read.
std::string IntegrityCheck(const std::string& sqliteFile);
