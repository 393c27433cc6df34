#pragma once
// Helpers for the score server tests: a temporary folder, and plain HTTP GETs
// over loopback from a chosen local address.

#include <string>
#include <string_view>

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

// Percent-encodes every byte but letters, digits and "-._~", as the game does.
std::string PercentEncode(std::string_view text);

std::string SubmitTarget(const std::string& name, int score);
std::string RankTarget(int score);
