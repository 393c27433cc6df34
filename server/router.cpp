/*
 * Builds each request from the transport's method, target and client address, then picks for it
 * either a route or an answer to send at once. MakeRequest splits the target into path and parsed
 * query, and keeps any query parse error for the handlers to report. Find checks the target's
 * length, looks for an exact path before any prefix, and then checks the method against the
 * route's post and changesState flags. Add and AddPrefix name an unlabelled route after its path,
 * and All hands out pointers into the router's own containers.
 */
#include "server/router.h"

#include "server/query.h"

HttpRequest MakeRequest(std::string method, std::string target, std::string clientAddress) {
  HttpRequest request;
  request.method = std::move(method);
  request.target = std::move(target);
  request.clientAddress = std::move(clientAddress);
  // With no '?', find gives npos and substr(0, npos) keeps the whole target as the path; "/a?b=1"
  // gives the path "/a".
  const size_t mark = request.target.find('?');
  request.path = request.target.substr(0, mark);
  ParsedQuery parsed = ParseQuery(QueryOf(request.target));
  request.query = std::move(parsed.params);
  request.queryError = std::move(parsed.error);
  return request;
}

HttpResponse TextResponse(int status, std::string body) {
  HttpResponse response;
  response.status = status;
  response.body = std::move(body);
  return response;
}

HttpResponse BadRequest(const std::string& reason) {
  return TextResponse(400, "bad request: " + reason + "\n");
}

void Router::Add(std::string path, Route route) {
  if (route.label.empty()) route.label = path;
  // A second Add on the same path replaces the first route.
  routes[std::move(path)] = std::move(route);
}

void Router::AddPrefix(std::string prefix, Route route) {
  if (route.label.empty()) route.label = prefix + "*";
  prefixRoutes.emplace_back(std::move(prefix), std::move(route));
}

// The pointers into prefixRoutes hold only until the next AddPrefix, which may move the vector's
// elements.
std::vector<const Route*> Router::All() const {
  std::vector<const Route*> all;
  for (const auto& [path, route] : routes) all.push_back(&route);
  for (const auto& [prefix, route] : prefixRoutes) all.push_back(&route);
  return all;
}

Dispatch Router::Find(const HttpRequest& request) const {
  Dispatch dispatch;
  // Checked before any lookup, so an over-long target gets 400 even on an unknown path.
  if (request.target.size() > kMaxTargetLength) {
    dispatch.answer = BadRequest("request too long");
    return dispatch;
  }
  const Route* found = nullptr;
  if (const auto it = routes.find(request.path); it != routes.end()) found = &it->second;
  // An exact path wins over every prefix, and among prefixes the first one added that matches
  // wins, since found is set only once.
  for (const auto& [prefix, route] : prefixRoutes) {
    if (!found && request.path.rfind(prefix, 0) == 0) found = &route;
  }
  if (!found) {
    dispatch.answer = TextResponse(404, "not found\n");
    return dispatch;
  }
  const Route& route = *found;
  // A POST route refuses every other method, HEAD included.
  if (route.post) {
    if (request.method == "POST") {
      dispatch.route = &route;
    } else {
      dispatch.answer = TextResponse(405, "method not allowed: use POST\n");
      dispatch.answer.headers.emplace_back("Allow", "POST");
    }
    return dispatch;
  }
  // POST on a GET route gets 405 too, and HEAD is let through only where nothing changes.
  const bool allowed = request.method == "GET" || (request.method == "HEAD" && !route.changesState);
  if (!allowed) {
    dispatch.answer = TextResponse(405, route.changesState ? "method not allowed: use GET\n"
                                                           : "method not allowed: use GET or HEAD\n");
    dispatch.answer.headers.emplace_back("Allow", route.changesState ? "GET" : "GET, HEAD");
    return dispatch;
  }
  dispatch.route = &route;
  return dispatch;
}
