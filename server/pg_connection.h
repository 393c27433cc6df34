#pragma once
// One libpq connection that reconnects by itself: Ensure() opens it again
// after the server went away. Errors never show the connection's password.
//
// Nothing waits on PostgreSQL without a deadline: connecting and each
// statement get `seconds`, after which the connection is dropped and the call
// fails, so a database that stops answering (a frozen host, a lost network)
// is treated as down rather than holding its callers. A shared give-up time
// ends every wait at once when the server stops.

#include <atomic>
#include <memory>
#include <string>
#include <vector>

struct pg_conn;
struct pg_result;

struct PgResultDeleter {
  void operator()(pg_result* result) const;
};
using PgResult = std::unique_ptr<pg_result, PgResultDeleter>;

class PgConnection {
 public:
  // Reads the connection string or URI; throws StoreError when libpq cannot
  // parse it. Does not connect yet. `giveUpAt` (seconds on the steady clock)
  // ends every wait once it has passed.
  PgConnection(const std::string& conninfo, double seconds, const std::atomic<double>& giveUpAt);
  ~PgConnection();
  PgConnection(const PgConnection&) = delete;
  PgConnection& operator=(const PgConnection&) = delete;

  // Connects when there is no working connection. False when it cannot; then
  // Error() says why.
  bool Ensure();
  // Like Ensure, but throws StoreError with a line naming the server,
  // database and user.
  void Connect();
  // Drops the connection, so that the next Ensure opens a new one.
  void Drop();

  // Runs one statement with text parameters. Null on failure (the reason is in
  // Error()), or the result when its status is `expected`. `seconds` above 0
  // replaces the connection's deadline for this statement.
  PgResult Exec(const char* sql, const std::vector<std::string>& params = {}, int expected = -1,
                double seconds = 0);

  // Runs a COPY ... FROM STDIN statement with the data in COPY's text format.
  // `seconds` is the deadline for the whole copy.
  bool CopyIn(const char* sql, const std::string& data, double seconds);

  // The last failure, on one line, with the password blanked out.
  const std::string& Error() const { return lastError; }
  // Whether the last failure was PostgreSQL not answering in time (or the
  // server stopping), rather than a refusal or a broken connection.
  bool TimedOut() const { return timedOut; }
  // "host H port P database D user U", for messages.
  const std::string& Describe() const { return description; }

 private:
  void Fail(const std::string& what);
  // Waits until the socket can be read (or written) or the deadline or the
  // give-up time passes; false then, with the failure noted.
  bool WaitSocket(bool forWriting, double until, const char* what);
  // Sends what libpq holds, then collects the statement's last result.
  PgResult Finish(double until, const char* what);

  std::vector<std::string> keywords, values;  // the parsed connection string
  std::string password;
  std::string description;
  std::string lastError;
  bool timedOut = false;
  const double seconds;
  const std::atomic<double>& giveUpAt;
  pg_conn* conn = nullptr;
};
