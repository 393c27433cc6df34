#include "server/upload_routes.h"

#include <openssl/evp.h>

#include <chrono>
#include <ctime>
#include <memory>

#include "server/hex_text.h"
#include "server/query.h"
#include "server/rate_limiter.h"
#include "server/replay_verdict.h"
#include "server/router.h"
#include "server/score_routes.h"
#include "server/score_store.h"
#include "server/ticket.h"
#include "server/upload_receipts.h"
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

// The verifiers' queue has no room for the address's upload.
HttpResponse Busy() {
  return RetryLater(503, "the server is busy verifying games; try again later", kRetrySeconds);
}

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

// The ticket's first verdict, as it was answered, with the score's rank now.
HttpResponse FirstVerdict(const UploadRoutes& routes, const TicketRecord& record) {
  if (record.verdict == 200) {
    return TextResponse(200, "verified " + std::to_string(record.score) + " " +
                                 std::to_string(RankPercent(routes.store, kGame, record.score,
                                                            routes.countUnverified)) +
                                 "\n");
  }
  return Refusal(record.verdict, record.reason);
}

// The answer to an upload whose ticket another upload was judged on first:
// the same name and bytes get that verdict, anything else is refused.
HttpResponse Answered(const UploadRoutes& routes, const TicketRecord& record, const std::string& digest) {
  if (record.digest != digest) return Refusal(403, "this game was uploaded already");
  if (record.verdict == 0) return StoreDown();
  return FirstVerdict(routes, record);
}

// After a verdict that another upload of the ticket was judged first: the
// answer that one got, read back.
HttpResponse JudgedElsewhere(const UploadRoutes& routes, const std::string& ticketId, const std::string& digest,
                             int64_t receivedAt) {
  try {
    return Answered(routes, routes.store.PresentGame(ticketId, digest, receivedAt), digest);
  } catch (const StoreError&) {
    return StoreDown();
  }
}

// Judges one uploaded game, records the verdict as its ticket's and stores
// it when it is verified; runs on the verification pool.
HttpResponse VerifyAndStore(const UploadRoutes& routes, const Ticket& ticket, const TicketRecord& record,
                            const std::string& name, std::string replay) {
  const VerifyPool& pool = routes.pool;
  if (pool.StopAsked()) return Stopping();
  const ReplayVerdict verdict = JudgeReplay(replay, ticket.state, record.receivedAt - ticket.issued,
                                            [&pool] { return pool.StopAsked(); });
  if (verdict.interrupted) return Stopping();
  VerifiedOutcome outcome;
  if (verdict.verified) {
    outcome = routes.store.SubmitVerified(
        kGame, VerifiedGame{name, verdict.score, ticket.id, std::move(replay), record.digest});
  } else {
    // A refusal uses the ticket up too: one ticket is judged once.
    outcome = routes.store.RefuseGame(ticket.id, verdict.reason);
  }
  switch (outcome) {
    case VerifiedOutcome::Stored:
      return FirstVerdict(routes, TicketRecord{record.digest, record.receivedAt,
                                               verdict.verified ? 200 : 422, verdict.score, verdict.reason});
    case VerifiedOutcome::AlreadyUploaded:
      return JudgedElsewhere(routes, ticket.id, record.digest, record.receivedAt);
    case VerifiedOutcome::Failed:
      break;
  }
  return StoreDown();
}

// The upload's name and bytes, as its ticket's record keeps them.
std::string UploadDigest(const std::string& name, const std::string& body) {
  EVP_MD_CTX* context = EVP_MD_CTX_new();
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  const bool ok = context && EVP_DigestInit_ex(context, EVP_sha256(), nullptr) == 1 &&
                  EVP_DigestUpdate(context, name.data(), name.size()) == 1 &&
                  EVP_DigestUpdate(context, "\n", 1) == 1 &&
                  EVP_DigestUpdate(context, body.data(), body.size()) == 1 &&
                  EVP_DigestFinal_ex(context, digest, &size) == 1;
  EVP_MD_CTX_free(context);
  if (!ok) throw StoreError("cannot hash an upload");
  return HexText(digest, size);
}

// Records the game's first coming on its ticket: with the time this server
// has held since the database was last down, and passing on what else it
// holds now that the database answers. Throws StoreError as the store does.
TicketRecord Present(const UploadRoutes& routes, const Ticket& ticket, const std::string& digest, int64_t now) {
  UploadReceipts& receipts = routes.receipts;
  const int64_t receivedAt = receipts.FirstReceived(ticket.id, digest, now);
  TicketRecord record;
  try {
    record = routes.store.PresentGame(ticket.id, digest, receivedAt);
  } catch (const StoreError&) {
    receipts.Hold({ticket.id, digest, receivedAt}, now);
    throw;
  }
  for (const UploadReceipts::Held& held : receipts.Take(16)) {
    try {
      routes.store.PresentGame(held.ticketId, held.digest, held.receivedAt);
    } catch (const StoreError&) {
      receipts.Hold(held, now);
      break;
    }
  }
  return record;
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
  // The ticket's record says whether its game came before: a game judged
  // already is answered from its verdict without a replay, and the time
  // bound is judged by when the game first came, whenever it comes again.
  TicketRecord record;
  std::string digest;
  try {
    digest = UploadDigest(name->second, request.body);
    record = Present(routes, *ticket, digest, now);
  } catch (const StoreError&) {
    return reply(StoreDown());
  }
  if (record.verdict != 0 || record.digest != digest) return reply(Answered(routes, record, digest));
  if (!routes.receipts.BeginVerifying(ticket->id)) {
    return reply(RetryLater(503, "this game is being verified; try again later", kRetrySeconds));
  }

  // The job owns what it needs; the reply goes back to the connection's thread.
  auto job = std::make_shared<HttpRequest>(std::move(request));
  const std::string ticketId = ticket->id;
  VerifyJob verify;
  verify.run = [&routes, job, reply, ticket = *ticket, record] {
    try {
      HttpResponse answer = VerifyAndStore(routes, ticket, record, job->query.at("n"), std::move(job->body));
      if (routes.judged) routes.judged(answer.status);
      reply(std::move(answer));
    } catch (const std::exception&) {
      reply(StoreDown());
    }
    routes.receipts.EndVerifying(ticket.id);
  };
  verify.pushedOut = [&routes, reply, ticketId] {
    routes.receipts.EndVerifying(ticketId);
    reply(Busy());
  };
  if (!routes.pool.TryPost(job->clientAddress, std::move(verify))) {
    routes.receipts.EndVerifying(ticketId);
    reply(Busy());
  }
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
