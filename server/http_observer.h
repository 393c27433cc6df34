#pragma once
// What the HTTP server tells whoever watches it (the metrics): each answered
// request, and the connections it gave up to make room. Called from the
// network threads, so the calls must be quick and must not wait.

#include <cstddef>

struct Route;

class HttpObserver {
 public:
  virtual ~HttpObserver() = default;
  // One answer sent: the route that took the request (null when none did: an
  // unknown path, a malformed request), its status, and the seconds from its
  // head being read to its answer being handed to the socket.
  virtual void Answered(const Route* route, int status, double seconds) = 0;
  // Idle connections closed to make room for new ones.
  virtual void Evicted(size_t count) = 0;
};
