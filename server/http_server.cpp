#include "server/http_server.h"

#include <utility>  // before Asio, whose coroutine header needs std::exchange

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <limits>
#include <optional>
#include <sstream>
#include <thread>
#include <vector>

#include "server/connection_table.h"
#include "server/http_observer.h"
#include "server/router.h"

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = asio::ip::tcp;

namespace {

// How long a connection may take to hang up after its last answer, and how
// long answers under way may take once the server is stopping.
constexpr double kLingerSeconds = 2;
constexpr double kStopSeconds = 1.0;
constexpr std::size_t kReadChunk = 4096;
// A streamed body is read and written this much at a time.
constexpr std::size_t kStreamPiece = 64 * 1024;
// A body must keep coming at this rate on average (8 kbit/s, half of the
// slowest link a game is sent over), beyond the head's time at its start, and
// never stop for longer than the head's time: a 150 KB game at 16 kbit/s
// arrives, a body dripped in to hold the connection is cut off.
constexpr double kLeastBodyBytesPerSecond = 1000;

double Now() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// Beast's request parser, keeping only the request line and counting the
// header fields as they arrive. Of the fields only those the file serving
// needs are kept: the parser tracks Content-Length and Connection on its own.
class RequestHeadParser final : public http::basic_parser<true> {
 public:
  RequestHeadParser(const HttpLimits& limits) : maxFields(limits.maxHeaderFields) {
    header_limit(static_cast<std::uint32_t>(limits.maxHeadBytes));
    // The routes judge the body's length themselves (413 or 400).
    body_limit(std::numeric_limits<std::uint64_t>::max());
  }

  // Where the body goes once a route takes one; null: bodies are not kept.
  std::string* body = nullptr;

  std::string method;
  std::string target;
  std::string acceptEncoding;
  std::string ifNoneMatch;
  bool tooManyFields = false;
  bool transferCoding = false;  // a Transfer-Encoding field came, whatever its value

 private:
  void on_request_impl(http::verb, beast::string_view methodText, beast::string_view targetText,
                       int, beast::error_code&) override {
    method.assign(methodText.data(), methodText.size());
    target.assign(targetText.data(), targetText.size());
  }
  void on_response_impl(int, beast::string_view, int, beast::error_code& ec) override {
    ec = http::error::bad_version;
  }
  void on_field_impl(http::field name, beast::string_view, beast::string_view value,
                     beast::error_code& ec) override {
    // Beast frames a body only by a final "chunked" in HTTP/1.1; any other
    // coding, or one in HTTP/1.0, would leave the body to be read as the next
    // request. Every request naming a transfer coding is refused.
    if (name == http::field::transfer_encoding) transferCoding = true;
    if (++fields > maxFields) {
      tooManyFields = true;
      ec = http::error::header_limit;
    }
    if (name == http::field::accept_encoding) acceptEncoding.assign(value.data(), value.size());
    if (name == http::field::if_none_match) ifNoneMatch.assign(value.data(), value.size());
  }
  void on_header_impl(beast::error_code&) override {}
  void on_body_init_impl(const boost::optional<std::uint64_t>&, beast::error_code&) override {}
  std::size_t on_body_impl(beast::string_view part, beast::error_code&) override {
    if (body) body->append(part.data(), part.size());
    return part.size();
  }
  void on_chunk_header_impl(std::uint64_t, beast::string_view, beast::error_code&) override {}
  std::size_t on_chunk_body_impl(std::uint64_t, beast::string_view body,
                                 beast::error_code&) override {
    return body.size();
  }
  void on_finish_impl(beast::error_code&) override {}

  int maxFields;
  int fields = 0;
};

HttpResponse RunHandler(const HttpHandler& handler, const HttpRequest& request) {
  try {
    return handler(request);
  } catch (const std::exception&) {
    return TextResponse(500, "internal error\n");
  }
}

}  // namespace

class HttpConnection;

struct HttpServer::Impl {
  Impl(const Router& router, HttpServerOptions options)
      : router(router),
        options(std::move(options)),
        table(static_cast<size_t>(std::max(1, this->options.limits.maxConnections)),
              static_cast<size_t>(std::max(1, this->options.limits.maxPerAddress))),
        waiting(static_cast<size_t>(std::max(1, this->options.waitingThreads))) {}

  void Accept();
  void Accepted(tcp::socket socket);
  void Sweep();
  void BeginStop();

  const Router& router;
  const HttpServerOptions options;
  ConnectionTable table;  // outlives io, whose pending handlers may hold connections
  asio::io_context io;
  asio::strand<asio::io_context::executor_type> control{asio::make_strand(io)};
  tcp::acceptor acceptor{control};
  asio::steady_timer sweeper{control};
  asio::steady_timer acceptRetry{control};
  asio::thread_pool waiting;
  std::atomic<bool> stopRequested{false};
  std::atomic<bool> stopping{false};
  double hardStopAt = 0;
  uint64_t nextId = 1;
  int port = 0;
};

// One client connection. Its work runs on its own strand; Start and Abort,
// called from elsewhere, post onto it.
class HttpConnection : public std::enable_shared_from_this<HttpConnection> {
 public:
  HttpConnection(HttpServer::Impl& server, tcp::socket socket, uint64_t id, std::string address)
      : server(server), socket(std::move(socket)), id(id), address(std::move(address)),
        buffer(static_cast<size_t>(server.options.limits.maxHeadBytes) + kReadChunk) {}
  ~HttpConnection() { server.table.Remove(id); }

  // Starts reading requests, on its strand.
  void Start() {
    asio::post(socket.get_executor(), [self = shared_from_this()] {
      self->deadline = Now() + self->server.options.limits.requestSeconds;
      self->NextRequest();
    });
  }

  // Closes the connection unless it is handling a request; such a one closes
  // after its answer. `overdue`: close it only when its deadline has passed.
  void Abort(bool overdue) {
    asio::post(socket.get_executor(), [self = shared_from_this(), overdue] {
      if (overdue) {
        if (self->deadline <= Now()) self->Close();
        return;
      }
      self->closeAfterAnswer = true;
      if (self->phase < ConnectionPhase::Busy) self->Close();
    });
  }

 private:
  void Enter(ConnectionPhase next, double until) {
    phase = next;
    deadline = until;
    server.table.Update(id, phase, Now(), deadline);
  }

  void NextRequest() {
    parser.emplace(server.options.limits);
    Parse();
  }

  // Feeds what has arrived to the parser; reads more while the head is not whole.
  void Parse() {
    for (;;) {
      if (buffer.size() > 0) {
        beast::error_code ec;
        const size_t used = parser->put(buffer.data(), ec);
        buffer.consume(used);
        if (!ec && parser->is_header_done()) return Handle();
        if (ec && ec != http::error::need_more) return Refuse(ec);
        if (used > 0) continue;
      }
      if (parser->got_some() && phase != ConnectionPhase::ReadingHead) {
        Enter(ConnectionPhase::ReadingHead, deadline);
      }
      return Read();
    }
  }

  void Read() {
    socket.async_read_some(buffer.prepare(kReadChunk),
                           [self = shared_from_this()](beast::error_code ec, size_t n) {
                             if (self->closed) return;
                             if (ec) return self->Close();
                             self->buffer.commit(n);
                             if (self->readingBody) {
                               self->bodyBytes += n;
                               self->Enter(ConnectionPhase::ReadingHead, self->BodyDeadline());
                               return self->ParseBody();
                             }
                             self->Parse();
                           });
  }

  void Refuse(beast::error_code ec) {
    closeAfterAnswer = true;
    answering = nullptr;
    headAt = Now();
    const char* reason = parser->tooManyFields           ? "too many header fields"
                         : ec == http::error::header_limit ? "request too long"
                                                          : "malformed request";
    Respond(BadRequest(reason), parser->method.empty() ? "-" : parser->method, parser->target);
  }

  void Handle() {
    if (!parser->keep_alive()) closeAfterAnswer = true;
    HttpRequest request = MakeRequest(parser->method, parser->target, address);
    request.acceptEncoding = parser->acceptEncoding;
    request.ifNoneMatch = parser->ifNoneMatch;
    Dispatch dispatch = server.router.Find(request);
    answering = dispatch.route;
    headAt = Now();
    // Nothing after a head is read as a body unless its route takes one
    // framed by Content-Length: any other request with a body is refused and
    // the connection closed, so its body is never taken for a request.
    const auto length = parser->content_length();
    const bool framed = !parser->transferCoding && !parser->chunked();
    const bool takesBody = dispatch.route && dispatch.route->post;
    if (!framed || (length && *length > 0 && !takesBody)) {
      closeAfterAnswer = true;
      return Respond(BadRequest("a request here has no body"), parser->method, parser->target);
    }
    if (!dispatch.route) return Respond(std::move(dispatch.answer), request.method, request.target);
    if (takesBody) {
      if (!length) {
        closeAfterAnswer = true;
        return Respond(BadRequest("the body needs a Content-Length"), request.method, request.target);
      }
      if (*length > dispatch.route->maxBody) {
        // Answered before the body is read; the connection is closed after.
        closeAfterAnswer = true;
        return Respond(TextResponse(413, "refused: too large\n"), request.method, request.target);
      }
      pending = std::move(request);
      pendingRoute = dispatch.route;
      pending.body.reserve(static_cast<size_t>(*length));
      parser->body = &pending.body;
      readingBody = true;
      bodyStartedAt = Now();
      bodyBytes = 0;
      Enter(ConnectionPhase::ReadingHead, BodyDeadline());
      return ParseBody();
    }
    Run(dispatch.route, std::move(request));
  }

  // When the body must have come further: the head's time from now, at
  // most, and no later than its least rate allows for what has come.
  double BodyDeadline() const {
    const double wait = server.options.limits.requestSeconds;
    return std::min(Now() + wait, bodyStartedAt + wait + bodyBytes / kLeastBodyBytesPerSecond);
  }

  // Feeds the body to the parser until it is whole, reading more as needed.
  void ParseBody() {
    for (;;) {
      if (parser->is_done()) {
        readingBody = false;
        parser->body = nullptr;
        return Run(pendingRoute, std::move(pending));
      }
      if (buffer.size() == 0) return Read();
      beast::error_code ec;
      const size_t used = parser->put(buffer.data(), ec);
      buffer.consume(used);
      if (ec && ec != http::error::need_more) {
        readingBody = false;
        return Refuse(ec);
      }
      if (used == 0) return Read();
    }
  }

  // Hands the request to a handler that answers later, on this thread or,
  // when it waits on the database, on a waiting thread.
  void RunLater(const Route* route, HttpRequest request) {
    const std::string method = request.method, target = request.target;
    HttpReply reply = [self = shared_from_this(), method, target](HttpResponse answer) {
      asio::post(self->socket.get_executor(),
                 [self, method, target, answer = std::move(answer)]() mutable {
                   self->Respond(std::move(answer), method, target);
                 });
    };
    try {
      route->later(std::move(request), reply);
    } catch (const std::exception&) {
      reply(TextResponse(500, "internal error\n"));
    }
  }

  void Run(const Route* route, HttpRequest request) {
    if (route->later && !route->mayWait) {
      Enter(ConnectionPhase::Busy, ConnectionTable::kNoDeadline);
      return RunLater(route, std::move(request));
    }
    if (!route->mayWait) {
      return Respond(RunHandler(route->handler, request), request.method, request.target);
    }
    Enter(ConnectionPhase::Busy, ConnectionTable::kNoDeadline);
    asio::post(server.waiting, [self = shared_from_this(), route,
                                request = std::move(request)]() mutable {
      // Requests still waiting for a thread when the server stops are dropped
      // unanswered, and so not stored either.
      if (self->server.stopping) {
        return asio::post(self->socket.get_executor(), [self] { self->Close(); });
      }
      if (route->later) return self->RunLater(route, std::move(request));
      HttpResponse answer = RunHandler(route->handler, request);
      asio::post(self->socket.get_executor(), [self, answer = std::move(answer),
                                                request = std::move(request)]() mutable {
        self->Respond(std::move(answer), request.method, request.target);
      });
    });
  }

  void Respond(HttpResponse answer, const std::string& method, const std::string& target) {
    if (closed) return;
    if (server.options.log) server.options.log(RequestLogLine(address, method, target, answer.status));
    if (server.options.observer) server.options.observer->Answered(answering, answer.status, Now() - headAt);
    if (server.stopping) closeAfterAnswer = true;
    http::response<http::empty_body> head;
    head.result(static_cast<unsigned>(answer.status));
    head.version(11);
    head.set(http::field::content_type, answer.contentType);
    head.set(http::field::cache_control, "no-store");
    for (const auto& [name, value] : answer.headers) head.set(name, value);
    head.content_length(answer.stream ? answer.stream->Size() : answer.body.size());
    head.keep_alive(!closeAfterAnswer);
    std::ostringstream headText;
    headText << head.base();
    outgoing = headText.str();
    outgoingSent = 0;
    if (method != "HEAD") {
      if (answer.stream) {
        stream = std::move(answer.stream);
        streamAt = 0;
      } else {
        outgoing += answer.body;
      }
    }
    Enter(ConnectionPhase::Writing, Now() + server.options.limits.writeSeconds);
    WriteSome();
  }

  // Writes the answer as the client takes it. Each piece taken renews the
  // deadline, so a slow link gets a big answer whole while a client that
  // stops reading is given up writeSeconds after it last took anything.
  void WriteSome() {
    if (outgoingSent == outgoing.size()) {
      if (!stream || streamAt == stream->Size()) return Written();
      const size_t piece = size_t(std::min<uint64_t>(kStreamPiece, stream->Size() - streamAt));
      outgoing.resize(piece);
      const size_t got = stream->Read(streamAt, outgoing.data(), piece);
      // A file cut short since its length was sent: the answer cannot be
      // finished, and closing tells the client it is incomplete.
      if (got == 0) return Close();
      outgoing.resize(got);
      outgoingSent = 0;
      streamAt += got;
    }
    socket.async_write_some(asio::buffer(outgoing.data() + outgoingSent, outgoing.size() - outgoingSent),
                            [self = shared_from_this()](beast::error_code ec, size_t n) {
                              if (self->closed) return;
                              if (ec) return self->Close();
                              self->outgoingSent += n;
                              self->Enter(ConnectionPhase::Writing,
                                          Now() + self->server.options.limits.writeSeconds);
                              self->WriteSome();
                            });
  }

  void Written() {
    outgoing = std::string();
    stream.reset();
    if (closeAfterAnswer) return Linger();
    Enter(ConnectionPhase::Waiting, Now() + server.options.limits.requestSeconds);
    NextRequest();
  }

  // After the last answer: stop sending and wait a little for the peer to hang
  // up, so that closing does not reset the connection before it has read the
  // answer. What it still sends is read and thrown away.
  void Linger() {
    Enter(ConnectionPhase::Closing, Now() + kLingerSeconds);
    beast::error_code ignored;
    socket.shutdown(tcp::socket::shutdown_send, ignored);
    Discard();
  }

  void Discard() {
    buffer.consume(buffer.size());
    socket.async_read_some(buffer.prepare(kReadChunk),
                           [self = shared_from_this()](beast::error_code ec, size_t) {
                             if (self->closed) return;
                             if (ec) return self->Close();
                             self->Discard();
                           });
  }

  void Close() {
    if (closed) return;
    closed = true;
    beast::error_code ignored;
    socket.close(ignored);
    server.table.Remove(id);
  }

  HttpServer::Impl& server;
  tcp::socket socket;
  const uint64_t id;
  const std::string address;
  beast::flat_buffer buffer;
  std::optional<RequestHeadParser> parser;
  std::string outgoing;  // the answer's head and body, or the piece of a streamed body read last
  size_t outgoingSent = 0;
  std::shared_ptr<const StreamedBody> stream;  // the streamed body being written
  uint64_t streamAt = 0;                       // how much of it is in `outgoing` or sent
  ConnectionPhase phase = ConnectionPhase::Waiting;
  double deadline = 0;
  bool closeAfterAnswer = false;
  bool closed = false;
  bool readingBody = false;
  double bodyStartedAt = 0;
  double bodyBytes = 0;  // read from the socket since the body began
  HttpRequest pending;  // a request whose body is being read
  const Route* pendingRoute = nullptr;
  const Route* answering = nullptr;  // the route of the request being answered, for the observer
  double headAt = 0;                 // when its head was read
};

void HttpServer::Impl::Accept() {
  acceptor.async_accept(asio::make_strand(io), [this](beast::error_code ec, tcp::socket socket) {
    if (!acceptor.is_open() || ec == asio::error::operation_aborted) return;
    if (ec) {
      // Out of descriptors or memory: wait a little rather than spin.
      acceptRetry.expires_after(std::chrono::milliseconds(50));
      acceptRetry.async_wait([this](beast::error_code) {
        if (acceptor.is_open()) Accept();
      });
      return;
    }
    Accepted(std::move(socket));
    Accept();
  });
}

void HttpServer::Impl::Accepted(tcp::socket socket) {
  beast::error_code ec;
  const tcp::endpoint peer = socket.remote_endpoint(ec);
  if (ec) return;
  socket.set_option(tcp::no_delay(true), ec);
  const double now = Now();
  const uint64_t id = nextId++;
  auto connection =
      std::make_shared<HttpConnection>(*this, std::move(socket), id, peer.address().to_string());
  ConnectionTable::Admission admission = table.Admit(id, peer.address().to_string(), connection,
                                                     now, now + options.limits.requestSeconds);
  for (const auto& owner : admission.evicted) static_cast<HttpConnection*>(owner.get())->Abort(false);
  if (options.observer && !admission.evicted.empty()) options.observer->Evicted(admission.evicted.size());
  if (!admission.admitted) return;  // closed as it goes out of scope
  connection->Start();
}

void HttpServer::Impl::Sweep() {
  const double now = Now();
  for (const auto& owner : table.Expired(now)) static_cast<HttpConnection*>(owner.get())->Abort(true);
  if (stopping && (table.Size() == 0 || now >= hardStopAt)) {
    io.stop();
    return;
  }
  sweeper.expires_after(std::chrono::milliseconds(stopping ? 20 : 250));
  sweeper.async_wait([this](beast::error_code) { Sweep(); });
}

void HttpServer::Impl::BeginStop() {
  if (stopping) return;
  hardStopAt = Now() + kStopSeconds;
  stopping = true;
  beast::error_code ignored;
  acceptor.close(ignored);
  acceptRetry.cancel();
  for (const auto& owner : table.All()) static_cast<HttpConnection*>(owner.get())->Abort(false);
}

HttpServer::HttpServer(const Router& router, HttpServerOptions options)
    : impl(std::make_unique<Impl>(router, std::move(options))) {}

HttpServer::~HttpServer() {
  Stop();
  impl->waiting.join();
}

bool HttpServer::Bind(std::string* error) {
  const std::string where =
      "cannot listen on " + impl->options.address + " port " + std::to_string(impl->options.port);
  beast::error_code ec;
  const auto address = asio::ip::make_address(impl->options.address, ec);
  if (ec) {
    if (error) *error = where + ": not an IP address";
    return false;
  }
  const tcp::endpoint endpoint(address, static_cast<unsigned short>(impl->options.port));
  tcp::acceptor& acceptor = impl->acceptor;
  acceptor.open(endpoint.protocol(), ec);
  if (!ec) acceptor.set_option(tcp::acceptor::reuse_address(true), ec);
  if (!ec) acceptor.bind(endpoint, ec);
  if (!ec) acceptor.listen(asio::socket_base::max_listen_connections, ec);
  if (ec) {
    beast::error_code ignored;
    acceptor.close(ignored);
    if (error) *error = where + ": " + ec.message();
    return false;
  }
  impl->port = acceptor.local_endpoint().port();
  return true;
}

int HttpServer::Port() const { return impl->port; }

size_t HttpServer::OpenConnections() const { return impl->table.Size(); }

void HttpServer::Serve() {
  if (impl->stopRequested || !impl->acceptor.is_open()) return;
  asio::post(impl->control, [this] {
    impl->Accept();
    impl->Sweep();
  });
  const unsigned threads = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> helpers;
  for (unsigned i = 1; i < threads; ++i) helpers.emplace_back([this] { impl->io.run(); });
  impl->io.run();
  for (std::thread& helper : helpers) helper.join();
  impl->stopping = true;
  impl->waiting.join();
}

void HttpServer::Stop() {
  impl->stopRequested = true;
  asio::post(impl->control, [this] { impl->BeginStop(); });
}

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
