// brinebash-scored: the Brinebash score server.

#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <memory>
#include <mutex>
#include <thread>

#include "server/admin_actions.h"
#include "server/admin_command.h"
#include "server/admin_socket.h"
#include "server/line_output.h"
#include "server/options.h"
#include "server/ready_notice.h"
#include "server/score_server.h"
#include "server/score_store.h"
#include "server/ticket.h"
#include "server/ticket_key.h"

namespace {

const char* const kGame = "brinebash";
// How long a stopping server still waits on its database.
constexpr double kStopWaitingSeconds = 0.9;

int Import(ScoreStore& store, const std::string& path) {
  try {
    int64_t imported;
    if (path == "-") {
      imported = store.Import(kGame, std::cin);
    } else {
      std::ifstream file(path);
      if (!file) {
        std::cerr << "brinebash-scored: cannot read " << path << "\n";
        return 1;
      }
      imported = store.Import(kGame, file);
    }
    std::cout << "brinebash-scored: imported " << imported << " scores\n";
    return 0;
  } catch (const StoreError& e) {
    std::cerr << "brinebash-scored: import failed, nothing stored: " << e.what() << "\n";
    return 1;
  }
}

// Room for every connection the server may hold: the soft limit on open
// files is often far below what the system allows.
void RaiseFileLimit() {
  rlimit limit;
  if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc > 1 && std::string(argv[1]) == "admin") {
    signal(SIGPIPE, SIG_IGN);
    return RunAdmin(std::vector<std::string>(argv + 2, argv + argc));
  }
  const ParsedCommandLine parsed =
      ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
  if (!parsed.error.empty()) {
    std::cerr << "brinebash-scored: " << parsed.error << "\n"
              << "Try 'brinebash-scored --help'.\n";
    return 2;
  }
  const CommandLine& line = parsed.line;
  if (line.help) {
    std::cout << UsageText();
    return 0;
  }

  std::string path = line.databasePath;
  const bool postgres = IsPostgresConnection(path);
  if (path.empty()) {
    path = DefaultDatabasePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                               std::getenv("STATE_DIRECTORY"));
    if (path.empty()) {
      std::cerr << "brinebash-scored: neither XDG_DATA_HOME nor HOME is set; give --db FILE\n";
      return 1;
    }
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ignored);
  }

  // While serving, SIGINT and SIGTERM are taken by one thread with sigwait;
  // every other thread inherits this mask (so it is set before the store starts
  // its writer), and none is interrupted. An import keeps the default actions:
  // stopping it midway stores nothing. A peer that hangs up while it is being
  // answered must not end the process.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  if (line.importPath.empty()) pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  signal(SIGPIPE, SIG_IGN);

  // The thread that takes the stop signals. Once the server serves, it stops
  // it; before that, it ends the process at once: nothing has been answered
  // yet, and a database that does not answer must not hold the start.
  std::mutex stopMutex;
  ScoreServer* serving = nullptr;
  ScoreStore* servingStore = nullptr;
  bool finished = false;
  std::thread signalWatcher;
  if (line.importPath.empty()) {
    signalWatcher = std::thread([&] {
      int signal = 0;
      sigwait(&stopSignals, &signal);
      std::lock_guard<std::mutex> lock(stopMutex);
      if (finished) return;
      const std::string name = signal == SIGINT ? "SIGINT" : "SIGTERM";
      if (!serving) {
        const std::string text = "brinebash-scored: " + name + " before serving, stopping\n";
        if (write(STDERR_FILENO, text.data(), text.size()) < 0) {
          // Nothing more to be done about it.
        }
        _exit(1);
      }
      StandardOutput().Write("brinebash-scored: " + name + ", stopping");
      NoticeStopping();
      serving->Stop();
      // Answers under way get the time the HTTP server gives them; a
      // database that has not answered by then is not waited for.
      servingStore->StopWaitingAfter(kStopWaitingSeconds);
    });
  }
  // Wakes the watcher when no signal came, and waits for it.
  auto finishWatching = [&] {
    {
      std::lock_guard<std::mutex> lock(stopMutex);
      finished = true;
    }
    if (!signalWatcher.joinable()) return;
    pthread_kill(signalWatcher.native_handle(), SIGTERM);
    signalWatcher.join();
  };
  struct AtExit {
    std::function<void()> run;
    ~AtExit() { run(); }
  } watchingEnds{finishWatching};

  try {
    const std::unique_ptr<ScoreStore> opened = OpenScoreStore(path, line.databaseSeconds);
    ScoreStore& store = *opened;
    if (!line.importPath.empty()) return Import(store, line.importPath);

    RaiseFileLimit();
    ServerOptions options = line.server;
    std::string keyPath = line.keyPath;
    if (!options.noTickets && keyPath.empty()) {
      const std::string folderOf =
          postgres ? DefaultDatabasePath(std::getenv("XDG_DATA_HOME"), std::getenv("HOME"),
                                         std::getenv("STATE_DIRECTORY"))
                   : path;
      if (folderOf.empty()) {
        std::cerr << "brinebash-scored: no folder for the ticket key; give --key-file FILE\n";
        return 1;
      }
      const std::filesystem::path folder = std::filesystem::path(folderOf).parent_path();
      std::error_code ignored;
      std::filesystem::create_directories(folder, ignored);
      keyPath = DefaultKeyPath(folder.string());
    }
    if (!options.noTickets) {
      std::string keyError, keyWarning;
      options.ticketKey = TicketKeys::Load(keyPath, static_cast<int64_t>(std::time(nullptr)),
                                           kTicketLifetimeSeconds, &keyError, &keyWarning);
      if (!options.ticketKey) {
        std::cerr << "brinebash-scored: " << keyError << "\n";
        return 1;
      }
      if (!keyWarning.empty()) std::cerr << "brinebash-scored: " << keyWarning << "\n";
    }
    // Tests of old and expired tickets run a server whose clock is behind.
    if (const char* offset = std::getenv("BRINEBASH_SCORED_CLOCK_OFFSET")) {
      options.clockOffset = std::strtoll(offset, nullptr, 10);
    }
    options.healthSeconds = line.databaseSeconds;
    ScoreServer server(store, options);
    std::string error;
    if (!server.Bind(&error)) {
      std::cerr << "brinebash-scored: " << error << "\n";
      return 1;
    }

    // The operator's commands reach a server that holds an SQLite file
    // through a socket beside it; on PostgreSQL they go to the database.
    std::unique_ptr<AdminSocket> admin;
    if (!postgres) {
      admin = std::make_unique<AdminSocket>(
          [&store, &path](const AdminRequest& request) { return PerformAdminForClient(store, request, path); });
      std::string adminError;
      if (!admin->Listen(AdminSocketPath(path), &adminError)) {
        StandardError().Write("brinebash-scored: " + adminError);
        admin.reset();
      }
    }

    {
      std::lock_guard<std::mutex> lock(stopMutex);
      serving = &server;
      servingStore = &store;
    }

    // Everything said while serving goes through StandardOutput(), which never
    // makes the server wait on an output nobody reads.
    if (server.MetricsPort() >= 0) {
      StandardOutput().Write("brinebash-scored: metrics on http://" + options.metricsAddress + ":" +
                             std::to_string(server.MetricsPort()) + "/metrics");
    }
    const std::string listening = "listening on http://" + line.server.address + ":" +
                                  std::to_string(server.Port()) + " with " +
                                  std::to_string(store.CountScores(kGame)) + " scores in " +
                                  (postgres ? std::string("PostgreSQL") : path);
    StandardOutput().Write("brinebash-scored: " + listening);
    // Bound and about to serve: connections made from now on are answered.
    NoticeReady(listening);
    server.Serve();
    finishWatching();

    admin.reset();
    store.Close();
    if (!store.FileIntact()) {
      StandardOutput().Write("brinebash-scored: stopped; the database file " + path +
                             " was deleted, replaced or overwritten while serving, so "
                             "submissions answered before that are not in the file at that path");
      return 1;
    }
    StandardOutput().Write("brinebash-scored: stopped; every answered submission is stored");
    return 0;
  } catch (const StoreError& e) {
    std::cerr << "brinebash-scored: " << e.what() << "\n";
    return 1;
  }
}
