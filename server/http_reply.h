#pragma once
// An answer to one HTTP request, independent of the HTTP library that sends it.

#include <string>
#include <utility>
#include <vector>

struct HttpReply {
  int status = 200;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
};
