#pragma once
// One libpq connection that reconnects by itself: Ensure() opens it again
// after the server went away. Errors never show the connection's password.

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
  // parse it. Does not connect yet.
  explicit PgConnection(const std::string& conninfo);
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
  // Error()), or the result when its status is `expected`.
  PgResult Exec(const char* sql, const std::vector<std::string>& params = {}, int expected = -1);

  // Runs a COPY ... FROM STDIN statement with the data in COPY's text format.
  bool CopyIn(const char* sql, const std::string& data);

  // The last failure, on one line, with the password blanked out.
  const std::string& Error() const { return lastError; }
  // "host H port P database D user U", for messages.
  const std::string& Describe() const { return description; }

 private:
  void Fail(const std::string& what);

  std::vector<std::string> keywords, values;  // the parsed connection string
  std::string password;
  std::string description;
  std::string lastError;
  pg_conn* conn = nullptr;
};
