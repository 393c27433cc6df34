#pragma once
// One HTTP request and its answer as the handlers see them, apart from how
// they travel: the transport fills an HttpRequest and writes out the
// HttpResponse.

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

struct HttpRequest {
  std::string method;         // "GET", "HEAD", ...
  std::string target;         // path and query, as sent
  std::string path;           // the target up to "?"
  std::map<std::string, std::string> query;  // decoded parameters
  std::string queryError;     // why the query is malformed (query is empty then)
  std::string clientAddress;  // as the server sees it
  std::string acceptEncoding;  // the Accept-Encoding header, "" when absent
  std::string ifNoneMatch;     // the If-None-Match header, "" when absent
  std::string body;            // for routes that take one (POST)
};

// A body the transport reads piece by piece as the client takes it, rather
// than one held whole for each answer: an open file, or bytes kept once for
// many answers. A big file then costs a connection one piece of memory.
class StreamedBody {
 public:
  virtual ~StreamedBody() = default;
  virtual uint64_t Size() const = 0;
  // Copies up to `count` bytes from `offset` on into `out` and says how many;
  // 0 when they cannot be had (a file cut short since).
  virtual size_t Read(uint64_t offset, char* out, size_t count) const = 0;
};

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;  // further headers
  std::string body;
  std::shared_ptr<const StreamedBody> stream;  // set: the body, instead of `body`
};

// A request with its target split into path and decoded query.
HttpRequest MakeRequest(std::string method, std::string target, std::string clientAddress);

HttpResponse TextResponse(int status, std::string body);
// 400 with "bad request: REASON".
HttpResponse BadRequest(const std::string& reason);
