/*
 * Runs a throw-away PostgreSQL cluster for tests. Shared creates one instance on its first call;
 * Create finds the server programs, makes a temporary folder holding a password file, runs initdb
 * and starts the server on a free loopback port. Every server command goes through Run, which
 * prefixes runuser when the process is root and appends the command's output to commands.log, a
 * log quoted back when start-up fails. Stop, Start and Restart drive pg_ctl. Freeze and Thaw
 * signal the postmaster and its children, and the destructor continues, stops and deletes whatever
 * is left.
 */
#include "server/postgres_cluster.h"

#include <libpq-fe.h>
#include <netinet/in.h>
#include <pwd.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace {

// The newest installed server's programs, or "".
std::string FindBinFolder() {
  std::string best;
  std::error_code error;
  for (const auto& entry : fs::directory_iterator("/usr/lib/postgresql", error)) {
    const fs::path bin = entry.path() / "bin";
    // Among the folders holding both programs, the path that compares greatest as a string wins. A
    // missing /usr/lib/postgresql sets error, and the empty result makes Create give up.
    if (fs::exists(bin / "initdb") && fs::exists(bin / "pg_ctl") && bin.string() > best) {
      best = bin.string();
    }
  }
  return best;
}

// Binding port 0 lets the kernel pick a loopback port, which is read back before the socket
// closes. Any failure returns 0.
int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &size) == 0) {
    port = ntohs(address.sin_port);
  }
  close(fd);
  return port;
}

}  // namespace

PostgresCluster* PostgresCluster::Shared(std::string* whyNot) {
  static std::unique_ptr<PostgresCluster> cluster;
  static std::string reason;
  static bool tried = false;
  // The cluster is made only once. After a failed attempt, every later call gets nullptr and the
  // same stored reason.
  if (!tried) {
    tried = true;
    cluster.reset(new PostgresCluster);
    if (!cluster->Create(&reason)) cluster.reset();
  }
  if (!cluster && whyNot) *whyNot = reason;
  return cluster.get();
}

bool PostgresCluster::Run(const std::string& command, bool asOwner) const {
  // When owner is empty (not root), the command runs as the current user. Output of both streams
  // is appended to the log, so earlier commands' output stays.
  const std::string line =
      "cd / && " + (asOwner && !owner.empty() ? "runuser -u " + owner + " -- " : std::string()) + command +
      " >>" + folder + "/commands.log 2>&1";
  return std::system(line.c_str()) == 0;
}

bool PostgresCluster::Create(std::string* whyNot) {
  bin = FindBinFolder();
  if (bin.empty()) {
    *whyNot = "PostgreSQL is not installed (no /usr/lib/postgresql/*/bin/initdb); "
              "tools/install-deps test installs it";
    return false;
  }
  std::string pattern = (fs::temp_directory_path() / "scored-pg-XXXXXX").string();
  if (!mkdtemp(pattern.data())) {
    *whyNot = "cannot make a temporary folder";
    return false;
  }
  folder = pattern;
  // initdb gives the postgres superuser this password. Local socket connections are trusted, while
  // TCP connections need it through scram-sha-256.
  std::ofstream(folder + "/password") << kPassword << "\n";
  // The server refuses to run as root: then it runs as the postgres user.
  if (geteuid() == 0) {
    const passwd* user = getpwnam("postgres");
    if (!user) {
      *whyNot = "running as root and there is no postgres user to run PostgreSQL as";
      return false;
    }
    owner = "postgres";
    if (chown(folder.c_str(), user->pw_uid, user->pw_gid) != 0 ||
        chown((folder + "/password").c_str(), user->pw_uid, user->pw_gid) != 0) {
      *whyNot = "cannot hand the temporary folder to the postgres user";
      return false;
    }
  }
  // The port is chosen once. Start passes it on every launch, so a restart keeps the same URIs
  // valid.
  port = FreePort();
  const bool made = Run(bin + "/initdb --no-sync -D " + folder + "/data -U postgres -E UTF8 --locale=C"
                              " --auth-local=trust --auth-host=scram-sha-256 --pwfile=" + folder +
                              "/password");
  if (!made || !Start()) {
    std::ifstream log(folder + "/commands.log");
    std::string text((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    *whyNot = "PostgreSQL did not start: " + text.substr(text.size() > 2000 ? text.size() - 2000 : 0);
    return false;
  }
  return true;
}

PostgresCluster::~PostgresCluster() {
  // pg_ctl leaves postmaster.pid behind only while a server runs, so a stopped or never-started
  // cluster is not stopped again.
  if (!folder.empty() && fs::exists(folder + "/data/postmaster.pid")) {
    SignalAll(SIGCONT);  // a cluster left frozen would never stop
    Run(bin + "/pg_ctl -D " + folder + "/data -m immediate -w stop");
  }
  std::error_code ignored;
  if (!folder.empty()) fs::remove_all(folder, ignored);
}

bool PostgresCluster::Start() {
  return Run(bin + "/pg_ctl -D " + folder + "/data -l " + folder + "/server.log -w -t 60 -o \"-c port=" +
             std::to_string(port) + " -c listen_addresses=127.0.0.1 -c unix_socket_directories=" +
             folder + " -c max_connections=200\" start");
}

bool PostgresCluster::Stop() { return Run(bin + "/pg_ctl -D " + folder + "/data -m fast -w -t 60 stop"); }

bool PostgresCluster::Restart() { return Stop() && Start(); }

std::string PostgresCluster::Uri(const std::string& database, const std::string& password) const {
  return "postgresql://postgres:" + password + "@127.0.0.1:" + std::to_string(port) + "/" + database;
}

std::string PostgresCluster::NewDatabase() {
  // Names count up per cluster: scores1, scores2, and so on. The connection uses TCP with
  // kPassword against the built-in postgres database.
  const std::string name = "scores" + std::to_string(++databases);
  PGconn* conn = PQconnectdb(Uri("postgres", kPassword).c_str());
  PGresult* result = PQexec(conn, ("CREATE DATABASE " + name).c_str());
  const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
  const std::string error = PQerrorMessage(conn);
  PQclear(result);
  PQfinish(conn);
  if (!ok) throw std::runtime_error("cannot create a test database: " + error);
  return Uri(name, kPassword);
}

bool PostgresCluster::SignalAll(int signal) const {
  pid_t postmaster = 0;
  // The PID is the file's first line. A missing file leaves postmaster at 0 and nothing is
  // signalled.
  std::ifstream(folder + "/data/postmaster.pid") >> postmaster;
  if (postmaster <= 0) return false;
  // The postmaster first, so that it starts no new process meanwhile.
  if (kill(postmaster, signal) != 0) return false;
  for (const auto& entry : fs::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    // Only all-digit /proc entries are processes.
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    std::getline(stat, line);
    // "PID (COMMAND) STATE PPID ...": the command may hold spaces.
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 1));
    std::string state;
    pid_t parent = 0;
    rest >> state >> parent;
    // Only direct children of the postmaster are signalled, beyond the postmaster itself.
    if (parent == postmaster) kill(static_cast<pid_t>(std::stol(name)), signal);
  }
  return true;
}

bool PostgresCluster::Freeze() { return SignalAll(SIGSTOP); }
bool PostgresCluster::Thaw() { return SignalAll(SIGCONT); }
