#include "server/upload_routes.h"

#include <chrono>
#include <ctime>
#include <memory>

#include "server/query.h"
#include "server/rate_limiter.h"
#include "server/replay_verdict.h"
#include "server/router.h"
#include "server/score_routes.h"
#include "server/score_store.h"
#include "server/ticket.h"
#include "server/verify_pool.h"

namespace {

const char* const kGame = "brinebash";
// How long a client told to wait for a full queue or a database waits.
const char* const kRetrySeconds = "5";

double SteadySeconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

HttpResponse Refusal(int status, const std::string& reason) {
  return TextResponse(status, "refused: " + reason + "\n");
}

HttpResponse RetryLater(int status, const std::string& why, const std::string& retryAfter) {
  HttpResponse answer = TextResponse(status, why + "\n");
  answer.headers.emplace_back("Retry-After", retryAfter);
  return answer;
}

// The database cannot take or answer for the game now.
HttpResponse StoreDown() {
  return RetryLater(503, "the game could not be stored; try again later", kRetrySeconds);
}

// The server stops before the game was judged: not a verdict on the game,
// which the client sends again to a running server.
HttpResponse Stopping() { return RetryLater(503, "the server is stopping; try again later", kRetrySeconds); }

// The limiter's verdict for the address: nothing when it may go on.
std::optional<HttpResponse> OverLimit(RateLimiter& limiter, const std::string& address) {
  int32_t retryAfter = 0;
  if (limiter.Allow(address, SteadySeconds(), &retryAfter)) return std::nullopt;
  return RetryLater(429, "too many requests from this address; try again later",
                    std::to_string(retryAfter));
}

HttpResponse IssueTicketReply(const HttpRequest& request, const UploadRoutes& routes) {
  if (auto limited = OverLimit(routes.ticketLimiter, request.clientAddress)) return *limited;
  const std::string ticket =
      IssueTicket(routes.key, static_cast<int64_t>(std::time(nullptr)) + routes.clockOffset);
  if (ticket.empty()) return RetryLater(503, "cannot issue a ticket now; try again later", kRetrySeconds);
  return TextResponse(200, ticket + "\n");
}

// Judges and stores one uploaded game; runs on the verification pool.
HttpResponse VerifyAndStore(const UploadRoutes& routes, const Ticket& ticket, int64_t elapsed,
                            const std::string& name, std::string replay) {
  const VerifyPool& pool = routes.pool;
  if (pool.StopAsked()) return Stopping();
  const ReplayVerdict verdict =
      JudgeReplay(replay, ticket.state, elapsed, [&pool] { return pool.StopAsked(); });
  if (verdict.interrupted) return Stopping();
  if (!verdict.verified) return Refusal(422, verdict.reason);
  const VerifiedGame played{name, verdict.score, ticket.id, std::move(replay)};
  switch (routes.store.SubmitVerified(kGame, played)) {
    case VerifiedOutcome::Stored:
      return TextResponse(200, "verified " + std::to_string(verdict.score) + " " +
                                   std::to_string(RankPercent(routes.store, kGame, verdict.score,
                                                              routes.countUnverified)) +
                                   "\n");
    case VerifiedOutcome::AlreadyUploaded:
      return Refusal(403, "this game was uploaded already");
    case VerifiedOutcome::Failed:
      break;
  }
  return StoreDown();
}

void Upload(HttpRequest request, const HttpReply& reply, const UploadRoutes& routes) {
  if (!request.queryError.empty()) return reply(BadRequest(request.queryError));
  const auto name = request.query.find("n");
  const auto token = request.query.find("t");
  if (name == request.query.end()) return reply(BadRequest("missing parameter \"n\""));
  if (token == request.query.end()) return reply(BadRequest("missing parameter \"t\""));
  if (const auto problem = CheckName(name->second)) return reply(BadRequest(*problem));
  if (routes.store.NameHidden(name->second)) return reply(HiddenName());
  if (auto limited = OverLimit(routes.uploadLimiter, request.clientAddress)) return reply(*limited);

  const int64_t now = static_cast<int64_t>(std::time(nullptr)) + routes.clockOffset;
  std::string why;
  const std::optional<Ticket> ticket = CheckTicket(routes.key, token->second, now, &why);
  if (!ticket) return reply(Refusal(403, why));
  // A game uploaded already is refused before it costs a replay; the store
  // refuses it again, atomically, should two uploads of it pass here at once.
  try {
    if (routes.store.TicketUsed(ticket->id)) return reply(Refusal(403, "this game was uploaded already"));
  } catch (const StoreError&) {
    return reply(StoreDown());
  }

  // The job owns what it needs; the reply goes back to the connection's thread.
  auto job = std::make_shared<HttpRequest>(std::move(request));
  const bool queued = routes.pool.TryPost([&routes, job, reply, ticket = *ticket, now] {
    try {
      HttpResponse answer = VerifyAndStore(routes, ticket, now - ticket.issued, job->query.at("n"),
                                           std::move(job->body));
      if (routes.judged) routes.judged(answer.status);
      reply(std::move(answer));
    } catch (const std::exception&) {
      reply(StoreDown());
    }
  });
  if (!queued) reply(RetryLater(503, "the server is busy verifying games; try again later", kRetrySeconds));
}

}  // namespace

void AddUploadRoutes(Router& router, const UploadRoutes& routes) {
  Route tickets{[&routes](const HttpRequest& r) { return IssueTicketReply(r, routes); }};
  tickets.post = true;
  router.Add("/api/v1/tickets", tickets);
  Route games;
  games.post = true;
  games.maxBody = kMostUploadBytes;
  games.mayWait = true;  // asks the database whether the ticket is used
  games.later = [&routes](HttpRequest r, HttpReply reply) { Upload(std::move(r), reply, routes); };
  router.Add("/api/v1/games", games);
}
