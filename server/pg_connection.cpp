/*
 * Wraps one libpq connection so that every network wait goes through a poll loop bounded by a
 * per-call deadline and a shared give-up time. The constructor stores the parsed connection
 * options and adds default timeouts. Ensure reconnects lazily in nonblocking mode. Exec and CopyIn
 * send work and collect results through Finish, which waits only in WaitSocket. Every failure
 * leaves a one-line message in lastError, and a timeout also sets timedOut.
 */
#include "server/pg_connection.h"

#include <libpq-fe.h>
#include <poll.h>

#include <algorithm>
#include <chrono>
#include <cmath>

#include "server/score_store.h"

namespace {

// libpq's messages are several lines, some indented; one line reads better in
// a log, and the password (which libpq does not print today) never appears.
std::string OneLine(std::string text, const std::string& password) {
  // Each match is replaced before whitespace is collapsed, so a password split across a line break
  // would not be found.
  if (!password.empty()) {
    for (size_t at = text.find(password); at != std::string::npos; at = text.find(password, at)) {
      text.replace(at, password.size(), "***");
    }
  }
  // Runs of whitespace become one space, and leading and trailing runs vanish: "a\n  b\n" gives "a
  // b", since a space is emitted only before a following character.
  std::string line;
  bool space = false;
  for (char c : text) {
    if (c == '\n' || c == '\r' || c == '\t' || c == ' ') {
      space = !line.empty();
      continue;
    }
    if (space) line += ' ';
    space = false;
    line += c;
  }
  return line;
}

double Now() {
  using namespace std::chrono;
  // Seconds on the steady clock, the same scale as giveUpAt, so wall-clock jumps never shorten or
  // stretch a deadline.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// How often a wait looks at the give-up time.
constexpr double kWaitSlice = 0.05;

std::string Or(const char* value, const char* fallback) {
  // Null and empty libpq answers both fall back, so the description never shows an empty field.
  return value && *value ? value : fallback;
}

}  // namespace

void PgResultDeleter::operator()(pg_result* result) const { PQclear(result); }

PgConnection::PgConnection(const std::string& conninfo, double seconds,
                           const std::atomic<double>& giveUpAt)
    : seconds(seconds), giveUpAt(giveUpAt) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  if (!options) {
    // libpq's reason may quote the string, password and all: leave it out.
    PQfreemem(error);
    throw StoreError(
        "cannot read the PostgreSQL connection string (expected postgresql://USER@HOST/DATABASE "
        "or key=value pairs)");
  }
  bool nameGiven = false, userTimeoutGiven = false, keepalivesGiven = false;
  // Only options with a value are kept; the password is remembered only so that messages can blank
  // it.
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val) continue;
    const std::string keyword = o->keyword;
    if (keyword == "password") password = o->val;
    nameGiven |= keyword == "application_name";
    userTimeoutGiven |= keyword == "tcp_user_timeout";
    // A prefix match means any keepalives option the user sets leaves all three keepalive defaults
    // out.
    keepalivesGiven |= keyword.starts_with("keepalives");
    keywords.push_back(keyword);
    values.push_back(o->val);
  }
  PQconninfoFree(options);
  if (!nameGiven) keywords.push_back("application_name"), values.push_back("brinebash-scored");
  // The kernel gives up on a peer that takes nothing in, and probes an idle
  // one, within about the same time as the statements' deadline.
  const std::string whole = std::to_string(std::max(1L, std::lround(seconds)));
  // With seconds = 3, tcp_user_timeout is "3000" ms, and keepalives idle and interval are "3" s
  // with 3 probes. With 0.2, the timeout is "200" while idle and interval round up to "1".
  if (!userTimeoutGiven) {
    keywords.push_back("tcp_user_timeout");
    values.push_back(std::to_string(std::lround(seconds * 1000)));
  }
  if (!keepalivesGiven) {
    for (const char* keyword : {"keepalives_idle", "keepalives_interval"}) {
      keywords.push_back(keyword);
      values.push_back(whole);
    }
    keywords.push_back("keepalives_count"), values.push_back("3");
  }
}

PgConnection::~PgConnection() { Drop(); }

void PgConnection::Drop() {
  if (conn) PQfinish(conn);
  conn = nullptr;
}

void PgConnection::Fail(const std::string& what) {
  // A null conn means libpq could not even allocate one, so there is no error message to read.
  lastError = OneLine(what + ": " + (conn ? PQerrorMessage(conn) : "out of memory"), password);
}

bool PgConnection::WaitSocket(bool forWriting, double until, const char* what) {
  for (;;) {
    const double now = Now();
    // The give-up check comes before the deadline check, so stopping is reported as such even when
    // both have passed.
    if (now >= giveUpAt.load()) {
      timedOut = true;
      lastError = std::string(what) + ": the server is stopping";
      return false;
    }
    if (now >= until) {
      timedOut = true;
      lastError = OneLine(std::string(what) + ": PostgreSQL did not answer within " +
                              std::to_string(std::lround(seconds)) + " s (" + description + ")",
                          password);
      return false;
    }
    // A socket below zero means libpq holds no open connection; the message then comes from
    // PQerrorMessage.
    pollfd socket{PQsocket(conn), static_cast<short>(forWriting ? POLLOUT : POLLIN), 0};
    if (socket.fd < 0) {
      Fail(what);
      return false;
    }
    // Polls in slices of at most 50 ms, so a give-up time lowered by another thread is seen
    // quickly. A remaining 0.012 s gives a 12 ms poll. A poll error or timeout simply loops and
    // rechecks the clock.
    const double slice = std::min({kWaitSlice, until - now, giveUpAt.load() - now});
    const int ready = poll(&socket, 1, static_cast<int>(std::ceil(slice * 1000)));
    if (ready > 0) return true;
  }
}

bool PgConnection::Ensure() {
  if (conn && PQstatus(conn) == CONNECTION_OK) return true;
  Drop();
  timedOut = false;
  std::vector<const char*> k, v;
  for (size_t i = 0; i < keywords.size(); ++i) {
    k.push_back(keywords[i].c_str());
    v.push_back(values[i].c_str());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  conn = PQconnectStartParams(k.data(), v.data(), 0);
  if (conn) {
    description = "host " + Or(PQhost(conn), "(default)") + " port " + Or(PQport(conn), "(default)") +
                  " database " + Or(PQdb(conn), "(default)") + " user " + Or(PQuser(conn), "(default)");
  }
  const std::string what = "cannot connect to PostgreSQL (" + description + ")";
  const double until = Now() + seconds;
  // libpq expects the first wait after PQconnectStartParams to be for writing.
  PostgresPollingStatusType polling = PGRES_POLLING_WRITING;
  while (conn && PQstatus(conn) != CONNECTION_BAD && polling != PGRES_POLLING_OK &&
         polling != PGRES_POLLING_FAILED) {
    if (!WaitSocket(polling == PGRES_POLLING_WRITING, until, what.c_str())) {
      Drop();
      return false;
    }
    polling = PQconnectPoll(conn);
  }
  // Nonblocking mode is required: without it, sends and flushes could block outside WaitSocket and
  // ignore every deadline.
  if (conn && PQstatus(conn) == CONNECTION_OK && PQsetnonblocking(conn, 1) == 0) {
    // Notices ("relation ... already exists, skipping") are not for the log.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    return true;
  }
  Fail(what);
  Drop();
  return false;
}

void PgConnection::Connect() {
  if (!Ensure()) throw StoreError(lastError);
}

PgResult PgConnection::Finish(double until, const char* what) {
  for (;;) {
    // PQflush returns 1 while data is still queued. Input is consumed between waits, so a server
    // that is sending cannot stall the flush.
    const int flushed = PQflush(conn);
    if (flushed < 0) {
      Fail(what);
      return nullptr;
    }
    if (flushed == 0) break;
    if (!WaitSocket(true, until, what)) return nullptr;
    PQconsumeInput(conn);
  }
  PgResult last;
  for (;;) {
    // Results are read until PQgetResult returns null, and the last one is kept, which is what
    // libpq requires before the next statement.
    while (PQisBusy(conn)) {
      if (!WaitSocket(false, until, what)) return nullptr;
      if (!PQconsumeInput(conn)) {
        Fail(what);
        return nullptr;
      }
    }
    PgResult result(PQgetResult(conn));
    if (!result) return last;
    const ExecStatusType status = PQresultStatus(result.get());
    // A COPY state returns at once, since no null result follows it until the copy ends.
    if (status == PGRES_COPY_IN || status == PGRES_COPY_OUT) return result;
    last = std::move(result);
  }
}

PgResult PgConnection::Exec(const char* sql, const std::vector<std::string>& params, int expected,
                            double statementSeconds) {
  if (!Ensure()) return nullptr;
  timedOut = false;
  std::vector<const char*> texts;
  for (const std::string& p : params) texts.push_back(p.c_str());
  const std::string what =
      std::string("PostgreSQL refused \"") + std::string(sql).substr(0, 60) + "\"";
  // The text in `what` keeps at most 60 characters of the SQL.
  const double until = Now() + (statementSeconds > 0 ? statementSeconds : seconds);
  PgResult result;
  if (PQsendQueryParams(conn, sql, static_cast<int>(texts.size()), nullptr, texts.data(), nullptr,
                        nullptr, 0)) {
    result = Finish(until, what.c_str());
  } else {
    Fail(what);
  }
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  // An expected value of -1 accepts any successful statement, with or without rows.
  const bool ok = expected >= 0 ? status == expected
                                : status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (ok) return result;
  // A null result already has its reason set by Finish or WaitSocket; only a wrong status needs
  // PQerrorMessage.
  if (result) Fail(what);
  // A connection that broke or did not answer in time is opened again on
  // the next use; one that timed out may be halfway through a statement.
  if (timedOut || PQstatus(conn) != CONNECTION_OK) Drop();
  return nullptr;
}

bool PgConnection::CopyIn(const char* sql, const std::string& data, double copySeconds) {
  if (!Exec(sql, {}, PGRES_COPY_IN)) return false;
  const char* what = "PostgreSQL refused the copied rows";
  const double until = Now() + copySeconds;
  bool sent = true;
  // Data goes in 1 MiB (1048576-byte) chunks. A return of 0 means libpq's buffer is full, so the
  // loop waits for the socket to become writable.
  constexpr size_t kChunk = 1 << 20;
  for (size_t at = 0; sent && at < data.size(); at += kChunk) {
    const size_t n = std::min(kChunk, data.size() - at);
    int put;
    while ((put = PQputCopyData(conn, data.data() + at, static_cast<int>(n))) == 0) {
      if (!WaitSocket(true, until, what)) break;
    }
    sent = put == 1;
  }
  if (!timedOut) {
    int ended;
    // An error text passed to PQputCopyEnd makes PostgreSQL abandon the copy, so partial data is
    // never committed.
    while ((ended = PQputCopyEnd(conn, sent ? nullptr : "the data could not be sent")) == 0) {
      if (!WaitSocket(true, until, what)) break;
    }
    sent = sent && ended == 1;
  }
  // After a timeout, Finish is skipped and the connection is dropped, because libpq may be in the
  // middle of the copy.
  const PgResult result = timedOut ? nullptr : Finish(until, what);
  const bool ok = sent && result && PQresultStatus(result.get()) == PGRES_COMMAND_OK;
  if (!ok) {
    if (!timedOut) Fail(what);
    if (timedOut || PQstatus(conn) != CONNECTION_OK) Drop();
  }
  return ok;
}
