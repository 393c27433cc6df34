#include "server/pg_connection.h"

#include <libpq-fe.h>

#include <algorithm>

#include "server/score_store.h"

namespace {

// libpq's messages are several lines, some indented; one line reads better in
// a log, and the password (which libpq does not print today) never appears.
std::string OneLine(std::string text, const std::string& password) {
  if (!password.empty()) {
    for (size_t at = text.find(password); at != std::string::npos; at = text.find(password, at)) {
      text.replace(at, password.size(), "***");
    }
  }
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

std::string Or(const char* value, const char* fallback) {
  return value && *value ? value : fallback;
}

}  // namespace

void PgResultDeleter::operator()(pg_result* result) const { PQclear(result); }

PgConnection::PgConnection(const std::string& conninfo) {
  char* error = nullptr;
  PQconninfoOption* options = PQconninfoParse(conninfo.c_str(), &error);
  if (!options) {
    // libpq's reason may quote the string, password and all: leave it out.
    PQfreemem(error);
    throw StoreError(
        "cannot read the PostgreSQL connection string (expected postgresql://USER@HOST/DATABASE "
        "or key=value pairs)");
  }
  bool timeoutGiven = false, nameGiven = false;
  for (PQconninfoOption* o = options; o->keyword; ++o) {
    if (!o->val) continue;
    const std::string keyword = o->keyword;
    if (keyword == "password") password = o->val;
    timeoutGiven |= keyword == "connect_timeout";
    nameGiven |= keyword == "application_name";
    keywords.push_back(keyword);
    values.push_back(o->val);
  }
  PQconninfoFree(options);
  // A database that does not answer must not hold a submission for minutes.
  if (!timeoutGiven) keywords.push_back("connect_timeout"), values.push_back("5");
  if (!nameGiven) keywords.push_back("application_name"), values.push_back("brinebash-scored");
}

PgConnection::~PgConnection() { Drop(); }

void PgConnection::Drop() {
  if (conn) PQfinish(conn);
  conn = nullptr;
}

void PgConnection::Fail(const std::string& what) {
  lastError = OneLine(what + ": " + (conn ? PQerrorMessage(conn) : "out of memory"), password);
}

bool PgConnection::Ensure() {
  if (conn && PQstatus(conn) == CONNECTION_OK) return true;
  Drop();
  std::vector<const char*> k, v;
  for (size_t i = 0; i < keywords.size(); ++i) {
    k.push_back(keywords[i].c_str());
    v.push_back(values[i].c_str());
  }
  k.push_back(nullptr);
  v.push_back(nullptr);
  conn = PQconnectdbParams(k.data(), v.data(), 0);
  if (conn) {
    description = "host " + Or(PQhost(conn), "(default)") + " port " + Or(PQport(conn), "(default)") +
                  " database " + Or(PQdb(conn), "(default)") + " user " + Or(PQuser(conn), "(default)");
  }
  if (conn && PQstatus(conn) == CONNECTION_OK) {
    // Notices ("relation ... already exists, skipping") are not for the log.
    PQsetNoticeProcessor(conn, [](void*, const char*) {}, nullptr);
    return true;
  }
  Fail("cannot connect to PostgreSQL (" + description + ")");
  Drop();
  return false;
}

void PgConnection::Connect() {
  if (!Ensure()) throw StoreError(lastError);
}

PgResult PgConnection::Exec(const char* sql, const std::vector<std::string>& params, int expected) {
  if (!Ensure()) return nullptr;
  std::vector<const char*> texts;
  for (const std::string& p : params) texts.push_back(p.c_str());
  PgResult result(PQexecParams(conn, sql, static_cast<int>(texts.size()), nullptr, texts.data(),
                               nullptr, nullptr, 0));
  const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
  const bool ok = expected >= 0 ? status == expected
                                : status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
  if (ok) return result;
  Fail(std::string("PostgreSQL refused \"") + std::string(sql).substr(0, 60) + "\"");
  // A broken connection is opened again on the next use.
  if (PQstatus(conn) != CONNECTION_OK) Drop();
  return nullptr;
}

bool PgConnection::CopyIn(const char* sql, const std::string& data) {
  if (!Exec(sql, {}, PGRES_COPY_IN)) return false;
  bool sent = true;
  constexpr size_t kChunk = 1 << 20;
  for (size_t at = 0; sent && at < data.size(); at += kChunk) {
    const size_t n = std::min(kChunk, data.size() - at);
    sent = PQputCopyData(conn, data.data() + at, static_cast<int>(n)) == 1;
  }
  sent = PQputCopyEnd(conn, sent ? nullptr : "the data could not be sent") == 1 && sent;
  bool ok = sent;
  while (PgResult result{PQgetResult(conn)}) {
    ok = ok && PQresultStatus(result.get()) == PGRES_COMMAND_OK;
  }
  if (!ok) {
    Fail("PostgreSQL refused the copied rows");
    if (PQstatus(conn) != CONNECTION_OK) Drop();
  }
  return ok;
}
