/*
 * Starts Xvfb and learns which display it chose: -displayfd makes the server write its display
 * number to descriptor 3, which here is the write end of a pipe whose read end this process reads.
 */
#include "playthrough/support/xvfb.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cctype>

PrivateXServer::PrivateXServer(const std::string& logPath, const std::string& screen) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  SpawnOptions options;
  options.argv = {"/usr/bin/Xvfb", "-displayfd", "3", "-screen", "0", screen,
                  "-nolisten", "tcp", "-noreset"};
  options.stdoutPath = logPath;
  options.stderrPath = logPath;
  options.descriptor3 = fds[1];
  server = ChildProcess(options);
  // With the parent's write end closed, the read gets end of file if the server exits without
  // writing.
  close(fds[1]);

  // Xvfb writes the display number, then a newline, once it listens.
  std::string number;
  const double end = NowSeconds() + 20.0;
  while (NowSeconds() < end && server.Running()) {
    pollfd p{fds[0], POLLIN, 0};
    // Polls in 100 ms steps so the 20 s deadline and the server's exit are checked between reads.
    if (poll(&p, 1, 100) <= 0) continue;
    char c;
    ssize_t got = read(fds[0], &c, 1);
    if (got <= 0) break;
    if (c == '\n') {
      // E.g. "1\n" gives ":1"; on a timeout or exit, display stays empty and Started() is false.
      if (!number.empty()) display = ":" + number;
      break;
    }
    if (std::isdigit(static_cast<unsigned char>(c))) number += c;
  }
  close(fds[0]);
}

PrivateXServer::~PrivateXServer() { server.Stop(5.0); }
