#pragma once
// Which handler answers which path. A new endpoint is one Add call with its
// handler; the transport asks Dispatch what to do with each request.

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "server/http_message.h"

using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;
// Answers later: called on a network thread, it must not wait, and calls the
// reply exactly once, from any thread (or drops it when the server stops).
using HttpReply = std::function<void(HttpResponse)>;
using LaterHandler = std::function<void(HttpRequest, HttpReply)>;

struct Route {
  HttpHandler handler;
  bool mayWait = false;       // waits on the database: run away from the network threads (a
                              // `later` handler too)
  bool changesState = false;  // answers GET only; HEAD gets 405
  // Answers POST only, with a body of at most this many bytes (413 beyond),
  // framed by Content-Length.
  bool post = false;
  size_t maxBody = 0;
  LaterHandler later = nullptr;  // set: used instead of handler
  std::string label = {};  // names the route in the metrics; set by Add: its path (or prefix)
};

// A request either answered at once (route is null) or for a route's handler.
struct Dispatch {
  const Route* route = nullptr;
  HttpResponse answer;
};

class Router {
 public:
  // The handler answers GET (and HEAD, unless it changes state) on the path.
  void Add(std::string path, Route route);
  // The handler answers every path that starts with the prefix and has no
  // route of its own.
  void AddPrefix(std::string prefix, Route route);
  // 404 for unknown paths, 405 for other methods, 400 for over-long targets.
  Dispatch Find(const HttpRequest& request) const;
  // Every route added, for the metrics to name them all up front.
  std::vector<const Route*> All() const;

 private:
  std::unordered_map<std::string, Route> routes;
  std::vector<std::pair<std::string, Route>> prefixRoutes;
};
