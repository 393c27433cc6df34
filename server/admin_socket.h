#pragma once
// How brinebash-scored admin reaches a running server whose SQLite database
// it cannot open (the server holds it locked): a Unix socket beside the
// database, DATABASE.admin, that only the server's user may use. One request
// a connection: "COMMAND ARGUMENT\n"; the answer is "STATUS LINE\n" and the
// body.

#include <functional>
#include <optional>
#include <string>
#include <thread>

#include "server/admin_actions.h"

std::string AdminSocketPath(const std::string& databasePath);

class AdminSocket {
 public:
  using Perform = std::function<AdminAnswer(const AdminRequest&)>;
  explicit AdminSocket(Perform perform);
  ~AdminSocket();  // stops answering and removes the socket
  AdminSocket(const AdminSocket&) = delete;
  AdminSocket& operator=(const AdminSocket&) = delete;

  // Listens at the path, in place of a socket left by a server that is gone;
  // false with a reason when it cannot.
  bool Listen(const std::string& path, std::string* error);

 private:
  void Serve();
  void Answer(int client);

  const Perform perform;
  std::string path;
  int listening = -1;
  int stopPipe[2] = {-1, -1};
  std::thread server;
};

// Sends the request to the server listening at the path. Nothing when none
// listens there; a failed answer when it stops answering midway.
std::optional<AdminAnswer> AskServer(const std::string& socketPath, const AdminRequest& request);
