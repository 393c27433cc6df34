#pragma once
// One HTTP request and its answer as the handlers see them, apart from how
// they travel: the transport fills an HttpRequest and writes out the
// HttpResponse.

#include <map>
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

struct HttpResponse {
  int status = 200;
  std::string contentType = "text/plain; charset=utf-8";
  std::vector<std::pair<std::string, std::string>> headers;  // further headers
  std::string body;
};

// A request with its target split into path and decoded query.
HttpRequest MakeRequest(std::string method, std::string target, std::string clientAddress);

HttpResponse TextResponse(int status, std::string body);
// 400 with "bad request: REASON".
HttpResponse BadRequest(const std::string& reason);
