#include "server/options.h"

#include <optional>

namespace {

std::optional<int> Number(const std::string& text, int low, int high) {
  if (text.empty() || text.size() > 6) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (value < low || value > high) return std::nullopt;
  return value;
}

}  // namespace

std::optional<std::pair<std::string, int>> ParseListenAddress(const std::string& text) {
  const size_t colon = text.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  std::string address = text.substr(0, colon);
  // An IPv6 address goes in brackets: [::1]:9765.
  if (address.front() == '[') {
    if (address.size() < 3 || address.back() != ']') return std::nullopt;
    address = address.substr(1, address.size() - 2);
  } else if (address.find(':') != std::string::npos) {
    return std::nullopt;
  }
  const auto port = Number(text.substr(colon + 1), 0, 65535);
  if (!port) return std::nullopt;
  return std::make_pair(address, *port);
}

ParsedCommandLine ParseCommandLine(const std::vector<std::string>& args) {
  ParsedCommandLine parsed;
  CommandLine& line = parsed.line;
  line.server.webRoot = BRINEBASH_WEB_ROOT;
  for (size_t i = 0; i < args.size(); ++i) {
    std::string option = args[i];
    std::optional<std::string> inlineValue;
    if (const size_t equals = option.find('='); option.rfind("--", 0) == 0 && equals != std::string::npos) {
      inlineValue = option.substr(equals + 1);
      option.resize(equals);
    }
    if (option == "--help" || option == "-h") {
      line.help = true;
      continue;
    }
    if (option == "--log-requests" && !inlineValue) {
      line.server.logRequests = true;
      continue;
    }
    if (option == "--count-unverified" && !inlineValue) {
      line.server.countUnverified = true;
      continue;
    }
    if (option == "--no-tickets" && !inlineValue) {
      line.server.noTickets = true;
      continue;
    }
    if (option == "--refuse-unverified" && !inlineValue) {
      line.server.refuseUnverified = true;
      continue;
    }
    const bool takesValue = option == "--address" || option == "--port" || option == "--db" ||
                            option == "--rate-limit" || option == "--threads" ||
                            option == "--import" || option == "--max-connections" ||
                            option == "--max-per-address" || option == "--request-timeout" ||
                            option == "--db-timeout" || option == "--web-root" ||
                            option == "--key-file" || option == "--verify-threads" ||
                            option == "--write-timeout" ||
                            option == "--metrics-address";
    if (!takesValue) {
      parsed.error = "unknown option " + args[i];
      return parsed;
    }
    std::string value;
    if (inlineValue) {
      value = *inlineValue;
    } else if (i + 1 < args.size()) {
      value = args[++i];
    } else {
      parsed.error = option + " needs a value";
      return parsed;
    }

    if (option == "--address") {
      if (value.empty()) parsed.error = "--address needs an address";
      line.server.address = value;
    } else if (option == "--port") {
      const auto port = Number(value, 0, 65535);
      if (!port) parsed.error = "--port needs a number from 0 to 65535";
      line.server.port = port.value_or(0);
    } else if (option == "--db") {
      if (value.empty()) parsed.error = "--db needs a file name or a PostgreSQL connection string";
      line.databasePath = value;
    } else if (option == "--rate-limit") {
      const auto limit = ParseRateLimit(value);
      if (!limit) parsed.error = "--rate-limit needs COUNT/SECONDS (for example 10/60) or off";
      line.server.rateLimit = limit.value_or(RateLimit{});
    } else if (option == "--threads") {
      const auto threads = Number(value, 1, 1024);
      if (!threads) parsed.error = "--threads needs a number from 1 to 1024";
      line.server.threads = threads.value_or(1);
    } else if (option == "--max-connections") {
      const auto count = Number(value, 1, 100000);
      if (!count) parsed.error = "--max-connections needs a number from 1 to 100000";
      line.server.limits.maxConnections = count.value_or(1);
    } else if (option == "--max-per-address") {
      const auto count = Number(value, 1, 100000);
      if (!count) parsed.error = "--max-per-address needs a number from 1 to 100000";
      line.server.limits.maxPerAddress = count.value_or(1);
    } else if (option == "--request-timeout") {
      const auto seconds = Number(value, 1, 3600);
      if (!seconds) parsed.error = "--request-timeout needs a number of seconds from 1 to 3600";
      line.server.limits.requestSeconds = seconds.value_or(1);
    } else if (option == "--write-timeout") {
      const auto seconds = Number(value, 1, 3600);
      if (!seconds) parsed.error = "--write-timeout needs a number of seconds from 1 to 3600";
      line.server.limits.writeSeconds = seconds.value_or(1);
    } else if (option == "--db-timeout") {
      const auto seconds = Number(value, 1, 600);
      if (!seconds) parsed.error = "--db-timeout needs a number of seconds from 1 to 600";
      line.databaseSeconds = seconds.value_or(1);
    } else if (option == "--web-root") {
      if (value.empty()) parsed.error = "--web-root needs a folder";
      line.server.webRoot = value;
    } else if (option == "--key-file") {
      if (value.empty()) parsed.error = "--key-file needs a file name";
      line.keyPath = value;
    } else if (option == "--verify-threads") {
      const auto threads = Number(value, 1, 1024);
      if (!threads) parsed.error = "--verify-threads needs a number from 1 to 1024";
      line.server.verifyThreads = threads.value_or(1);
    } else if (option == "--metrics-address") {
      const auto where = ParseListenAddress(value);
      if (!where) parsed.error = "--metrics-address needs ADDRESS:PORT (for example 127.0.0.1:9765)";
      line.server.metricsAddress = where ? where->first : "";
      line.server.metricsPort = where ? where->second : -1;
    } else if (option == "--import") {
      if (value.empty()) parsed.error = "--import needs a file name or -";
      line.importPath = value;
    }
    if (!parsed.error.empty()) return parsed;
  }
  return parsed;
}

std::string UsageText() {
  return "Usage: brinebash-scored [OPTION]...\n"
         "The Brinebash score server: stores submitted scores and answers rank queries\n"
         "over HTTP. Stops cleanly on SIGINT (Ctrl+C) or SIGTERM.\n"
         "\n"
         "  --address ADDR       address to listen on (default 127.0.0.1)\n"
         "  --port N             port to listen on, 0 for any free port (default 8765)\n"
         "  --db FILE            SQLite database file, created when missing (default\n"
         "                       $STATE_DIRECTORY/scores.db as a system service, else\n"
         "                       $XDG_DATA_HOME/brinebash-scored/scores.db, or\n"
         "                       ~/.local/share/brinebash-scored/scores.db)\n"
         "  --db postgresql://USER:PASSWORD@HOST/DATABASE\n"
         "                       a PostgreSQL database instead (any libpq URI or\n"
         "                       \"key=value\" connection string), which several servers\n"
         "                       can share\n"
         "  --db-timeout S       seconds PostgreSQL has to connect or answer a statement\n"
         "                       before it is taken as down (default 3)\n"
         "  --rate-limit N/SECS  per client address, at most N submissions at once, earned\n"
         "                       back at N per SECS seconds (default 10/60); off: no limit\n"
         "  --threads N          threads that wait on the database for submissions,\n"
         "                       uploads' tickets and leaderboard reads (default 16)\n"
         "  --max-connections N  open connections in all (default 1000); when full, idle\n"
         "                       connections are closed first to make room\n"
         "  --max-per-address N  open connections per client address (default 16)\n"
         "  --request-timeout S  seconds a client has to send a whole request head, from\n"
         "                       connecting or from the previous answer (default 5)\n"
         "  --write-timeout S    seconds an answer may go without the client taking any of\n"
         "                       it before the connection is closed (default 10); a slow\n"
         "                       client that keeps reading gets a big file whole\n"
         "  --key-file FILE      the key that signs tickets: 32 bytes or more, readable by\n"
         "                       the server's user only; created when missing (default\n"
         "                       ticket.key in the database's folder, or in the default\n"
         "                       database's folder for PostgreSQL)\n"
         "  --verify-threads N   threads that replay uploaded games (default: one per core)\n"
         "  --no-tickets         issue no tickets and take no uploads: every game comes the\n"
         "                       old way, unverified (needs no key)\n"
         "  --refuse-unverified  answer the old score submission, which sends no replay,\n"
         "                       with 403 instead of storing it as unverified\n"
         "  --count-unverified   rank queries count the old submissions' scores too, not\n"
         "                       only games the server has replayed\n"
         "  --import FILE        add the scores in FILE (- for standard input), one\n"
         "                       \"SCORE NAME\" per line, in one transaction, then exit\n"
         "  --web-root DIR       the game's browser build, served at /play/ (default\n"
         "                       " BRINEBASH_WEB_ROOT ")\n"
         "  --metrics-address ADDR:PORT\n"
         "                       serve Prometheus metrics at /metrics (and /healthz with\n"
         "                       the database's own words) on a listener of their own,\n"
         "                       for example 127.0.0.1:9765 (default: no metrics; never\n"
         "                       on the public port)\n"
         "  --log-requests       print one line per answered request on standard output:\n"
         "                       client address, method, target and status\n"
         "  -h, --help           show this help and exit\n"
         "\n"
         "Endpoints:\n"
         "  POST /api/v1/tickets  a signed ticket for the next game\n"
         "  POST /api/v1/games?n=NAME&t=TICKET  a game's replay, replayed and ranked\n"
         "  GET /projects/hscore_submit.php?game=brinebash&n=NAME&s=SCORE  (unverified)\n"
         "  GET /projects/hscore_getrank.php?game=brinebash&score=SCORE\n"
         "      answers the whole percentage of stored scores below SCORE\n"
         "  GET /  (or /leaderboard)  the best scores as a web page\n"
         "  GET /api/top?period=all|week&limit=N  the same as JSON (also /api/v1/top)\n"
         "  GET /api/v1/replays/ID  the replay of a game on the board\n"
         "  GET /play/  the game in the browser, from --web-root\n"
         "  GET /healthz  200 \"ok\" when the database answers, else 503 and why\n";
}

std::string DefaultDatabasePath(const char* xdgDataHome, const char* home,
                                const char* stateDirectory) {
  if (stateDirectory && *stateDirectory == '/') {
    const std::string state = stateDirectory;
    return state.substr(0, state.find(':')) + "/scores.db";
  }
  std::string base;
  if (xdgDataHome && *xdgDataHome == '/') {
    base = xdgDataHome;
  } else if (home && *home) {
    base = std::string(home) + "/.local/share";
  } else {
    return "";
  }
  return base + "/brinebash-scored/scores.db";
}
