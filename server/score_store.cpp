/*
 * Chooses a store backend from the --db value and parses import files the same way for every
 * backend. It also gives the default operator commands and Backup, which throw StoreError here.
 * IsPostgresConnection decides between PostgreSQL and SQLite, and FoldName gives the form in which
 * names are compared.
 */
#include "server/score_store.h"

#include <cctype>
#include <string_view>

#include "server/postgres_score_store.h"
#include "server/query.h"
#include "server/sqlite_score_store.h"

bool IsPostgresConnection(const std::string& db) {
  const std::string_view text(db);
  if (text.starts_with("postgresql://") || text.starts_with("postgres://")) return true;
  // "host=db.example.org dbname=scores ...": a keyword, then "=".
  size_t i = 0;
  while (i < text.size() && (std::islower(static_cast<unsigned char>(text[i])) || text[i] == '_')) ++i;
  while (i < text.size() && text[i] == ' ') ++i;
  return i > 0 && i < text.size() && text[i] == '=';
}

std::unique_ptr<ScoreStore> OpenScoreStore(const std::string& db, double databaseSeconds) {
  // Only PostgreSQL is given databaseSeconds.
  if (IsPostgresConnection(db)) return std::make_unique<PostgresScoreStore>(db, databaseSeconds);
  return std::make_unique<SqliteScoreStore>(db);
}

std::vector<ImportLine> ReadImportLines(std::istream& lines) {
  std::vector<ImportLine> read;
  int64_t lineNumber = 0;
  std::string line;
  while (std::getline(lines, line)) {
    ++lineNumber;
    // Strips the '\r' of CRLF files.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // Blank lines are skipped but still counted, so error messages give the line number as it
    // appears in the file.
    if (line.empty()) continue;
    // Only the first space splits: "100  Ada" hands " Ada" to CheckName.
    const size_t space = line.find(' ');
    const std::string where = "line " + std::to_string(lineNumber) + ": ";
    // A throw on the first bad line returns nothing of what was read before it.
    if (space == std::string::npos) throw StoreError(where + "expected \"SCORE NAME\"");
    const auto score = ParseScore(std::string_view(line).substr(0, space), false);
    if (!score) throw StoreError(where + "the score is not a whole number from 1 to 2147483647");
    std::string name = line.substr(space + 1);
    if (const auto problem = CheckName(name)) throw StoreError(where + *problem);
    read.push_back({*score, std::move(name)});
  }
  return read;
}

Moderated ScoreStore::Moderate(ModerationAction, const std::string&) {
  throw StoreError("this store cannot hide games or names");
}

std::vector<HiddenEntry> ScoreStore::ListHidden() { throw StoreError("this store cannot hide games or names"); }

void ScoreStore::Backup(const std::string&) {
  throw StoreError("only an SQLite database is backed up this way; for PostgreSQL use pg_dump");
}

std::string FoldName(const std::string& name) {
  const size_t first = name.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  // "  Ada Lovelace " becomes "ada lovelace"; spaces inside the name are kept.
  std::string folded = name.substr(first, name.find_last_not_of(' ') - first + 1);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return folded;
}
