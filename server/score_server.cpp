#include "server/score_server.h"

#include <httplib.h>
#include <sys/socket.h>

#include <chrono>
#include <cstdio>
#include <mutex>
#include <thread>

#include "server/leaderboard_handlers.h"
#include "server/leaderboard_page.h"
#include "server/query.h"
#include "server/score_store.h"

namespace {

const char* const kTextType = "text/plain; charset=utf-8";

// The library's server with access to its listening socket, to give it a
// longer queue of pending connections than the library's own few.
class HttpServer : public httplib::Server {
 public:
  void WidenListenQueue() {
    const auto socket = svr_sock_.load();
    if (socket != INVALID_SOCKET) ::listen(socket, SOMAXCONN);
  }
};

void Answer(httplib::Response& res, int status, const std::string& body) {
  res.status = status;
  res.set_content(body, kTextType);
}

void BadRequest(httplib::Response& res, const std::string& reason) {
  Answer(res, 400, "bad request: " + reason + "\n");
}

void Send(httplib::Response& res, const HttpReply& reply) {
  res.status = reply.status;
  for (const auto& [name, value] : reply.headers) {
    res.headers.erase(name);  // replaces the default Cache-Control
    res.set_header(name, value);
  }
  res.body = reply.body;
}

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The value of the named parameter, or nullptr after answering 400.
const std::string* Param(const ParsedQuery& query, const char* name, httplib::Response& res) {
  const auto it = query.params.find(name);
  if (it == query.params.end()) {
    BadRequest(res, std::string("missing parameter \"") + name + "\"");
    return nullptr;
  }
  return &it->second;
}

// Reads the query and checks the game; false after answering 400.
bool ReadGameQuery(const httplib::Request& req, httplib::Response& res, ParsedQuery& query) {
  query = ParseQuery(QueryOf(req.target));
  if (!query.error.empty()) {
    BadRequest(res, query.error);
    return false;
  }
  const std::string* game = Param(query, "game", res);
  if (!game) return false;
  if (!IsKnownGame(*game)) {
    BadRequest(res, "unknown game");
    return false;
  }
  return true;
}

}  // namespace

std::string RequestLogLine(const std::string& address, const std::string& method,
                           const std::string& target, int status) {
  std::string line = address + " " + method + " ";
  static const char hex[] = "0123456789ABCDEF";
  for (unsigned char c : target) {
    if (c > ' ' && c < 127) {
      line += char(c);
    } else {
      line += '%';
      line += hex[c >> 4];
      line += hex[c & 15];
    }
  }
  return line + " " + std::to_string(status);
}

ScoreServer::ScoreServer(ScoreStore& store, const ServerOptions& options)
    : store(store),
      options(options),
      limiter(options.rateLimit),
      leaderboard(store, "brinebash"),
      http(new HttpServer) {
  Route();
}

ScoreServer::~ScoreServer() { Stop(); }

void ScoreServer::Route() {
  const size_t threads = static_cast<size_t>(options.threads > 0 ? options.threads : 1);
  http->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // Answers go out as soon as they are written, not after the peer's delayed
  // acknowledgement (header and body are separate writes).
  http->set_tcp_nodelay(true);
  http->set_keep_alive_max_count(1000);
  http->set_keep_alive_timeout(2);
  http->set_read_timeout(5);
  http->set_write_timeout(5);
  http->set_payload_max_length(4096);  // the endpoints read no request body
  http->set_default_headers({{"Cache-Control", "no-store"}});
  if (options.logRequests) {
    http->set_logger([](const httplib::Request& req, const httplib::Response& res) {
      static std::mutex writing;
      const std::string line = RequestLogLine(req.remote_addr, req.method, req.target, res.status);
      std::lock_guard<std::mutex> lock(writing);
      std::fprintf(stdout, "%s\n", line.c_str());
      std::fflush(stdout);
    });
  }

  http->set_pre_routing_handler([](const httplib::Request& req, httplib::Response& res) {
    if (req.target.size() <= kMaxTargetLength) return httplib::Server::HandlerResponse::Unhandled;
    BadRequest(res, "request too long");
    return httplib::Server::HandlerResponse::Handled;
  });

  http->Get(R"(/projects/hscore_submit\.php)", [this](const httplib::Request& req,
                                                       httplib::Response& res) {
    if (req.method == "HEAD") {
      res.set_header("Allow", "GET");
      Answer(res, 405, "method not allowed: submit scores with GET\n");
      return;
    }
    ParsedQuery query;
    if (!ReadGameQuery(req, res, query)) return;
    const std::string* name = Param(query, "n", res);
    if (!name) return;
    if (const auto problem = CheckName(*name)) return BadRequest(res, *problem);
    const std::string* scoreText = Param(query, "s", res);
    if (!scoreText) return;
    const auto score = ParseScore(*scoreText, false);
    if (!score) return BadRequest(res, "the score is not a whole number from 1 to 2147483647");

    int32_t retryAfter = 0;
    if (!limiter.Allow(req.remote_addr, SteadySeconds(), &retryAfter)) {
      res.set_header("Retry-After", std::to_string(retryAfter));
      Answer(res, 429, "too many submissions from this address; try again later\n");
      return;
    }
    if (!store.Submit(query.params["game"], *name, *score)) {
      Answer(res, 503, "the score could not be stored; try again later\n");
      return;
    }
    Answer(res, 200, "ok\n");
  });

  http->Get(R"(/projects/hscore_getrank\.php)", [this](const httplib::Request& req,
                                                        httplib::Response& res) {
    ParsedQuery query;
    if (!ReadGameQuery(req, res, query)) return;
    const std::string* scoreText = Param(query, "score", res);
    if (!scoreText) return;
    const auto score = ParseScore(*scoreText, true);
    if (!score) return BadRequest(res, "the score is not a whole number from 0 to 2147483647");
    Answer(res, 200, std::to_string(store.PercentBelow(query.params["game"], *score)) + "\n");
  });

  const auto page = [this](const httplib::Request&, httplib::Response& res) {
    Send(res, LeaderboardPageReply(leaderboard));
  };
  http->Get("/", page);
  http->Get("/leaderboard", page);
  http->Get(kLeaderboardStylePath, [](const httplib::Request&, httplib::Response& res) {
    Send(res, LeaderboardStyleReply());
  });
  http->Get("/api/top", [this](const httplib::Request& req, httplib::Response& res) {
    Send(res, TopScoresReply(ParseQuery(QueryOf(req.target)), leaderboard));
  });

  // Gives every error without a text of its own a clear one. The library
  // answers an over-long request line itself with 414; it is a bad request
  // like any other too-long request.
  http->set_error_handler(httplib::Server::HandlerWithResponse([](const httplib::Request&,
                                                                   httplib::Response& res) {
    if (res.status == 414) {
      BadRequest(res, "request too long");
      return httplib::Server::HandlerResponse::Handled;
    }
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    switch (res.status) {
      case 404:
        Answer(res, 404, "not found\n");
        break;
      case 400:
        Answer(res, 400, "bad request\n");
        break;
      default:
        Answer(res, res.status, "error " + std::to_string(res.status) + "\n");
    }
    return httplib::Server::HandlerResponse::Handled;
  }));
  http->set_exception_handler(
      [](const httplib::Request&, httplib::Response& res, std::exception_ptr) {
        Answer(res, 500, "internal error\n");
      });
}

bool ScoreServer::Bind(std::string* error) {
  bool bound;
  if (options.port == 0) {
    boundPort = http->bind_to_any_port(options.address);
    bound = boundPort > 0;
  } else {
    bound = http->bind_to_port(options.address, options.port);
    boundPort = options.port;
  }
  if (!bound) {
    boundPort = 0;
    if (error) {
      *error = "cannot listen on " + options.address + " port " + std::to_string(options.port);
    }
    return false;
  }
  static_cast<HttpServer*>(http.get())->WidenListenQueue();
  return true;
}

void ScoreServer::Serve() {
  serving = true;
  if (!stopRequested) http->listen_after_bind();
  serving = false;
}

void ScoreServer::Stop() {
  stopRequested = true;
  // The library ignores a stop before its loop runs: wait for the loop to
  // start when Serve is about to start it.
  while (serving && !http->is_running()) {
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  http->stop();
}
