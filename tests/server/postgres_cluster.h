#pragma once
// A throw-away PostgreSQL server for the tests: a new cluster (initdb) in a
// temporary folder, listening on a free loopback port with password
// authentication, stopped and removed when the test process ends. One per
// test process, made on first use; each test takes a database of its own.

#include <string>

class PostgresCluster {
 public:
  // The cluster of this process, started on first use; nullptr when
  // PostgreSQL is not installed or will not start, with the reason in
  // *whyNot (for GTEST_SKIP).
  static PostgresCluster* Shared(std::string* whyNot);

  ~PostgresCluster();

  // A URI for a new, empty database of its own.
  std::string NewDatabase();
  // The URI of the database with another password, host or database name.
  std::string Uri(const std::string& database, const std::string& password) const;
  static constexpr const char* kPassword = "tide-s3cret!pw";

  // Stopping and starting the server, for fault tests.
  bool Stop();
  bool Start();
  bool Restart();
  // Stops (SIGSTOP) or continues (SIGCONT) every process of the server: a
  // database that holds its connections open and answers nothing.
  bool Freeze();
  bool Thaw();

  int Port() const { return port; }

 private:
  PostgresCluster() = default;
  bool Run(const std::string& command, bool asOwner = true) const;
  bool Create(std::string* whyNot);
  bool SignalAll(int signal) const;

  std::string bin;     // folder of initdb, pg_ctl
  std::string folder;  // temporary folder with the data and the socket
  std::string owner;   // the user the server runs as when we are root
  int port = 0;
  int databases = 0;
};
