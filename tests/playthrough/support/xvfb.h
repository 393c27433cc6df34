#pragma once
// A private X server (Xvfb, 1024x768 unless told otherwise, 24 bits) for one play-through, on a
// display number the server picks itself, so that play-throughs running at
// the same time never share a screen.

#include <string>

#include "playthrough/support/process.h"

class PrivateXServer {
 public:
  // Starts Xvfb and waits until it takes connections; `logPath` gets its
  // output. Started() tells whether it came up.
  explicit PrivateXServer(const std::string& logPath, const std::string& screen = "1024x768x24");
  ~PrivateXServer();

  bool Started() const { return !display.empty(); }
  // ":N", for DISPLAY.
  const std::string& Display() const { return display; }

 private:
  ChildProcess server;
  std::string display;
};
