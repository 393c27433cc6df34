/*
 * Puts the submission and rank endpoints on a router and answers them from a ScoreStore. Both
 * handlers start with Game, which reports a query parse error first, then a missing or unknown
 * game; Param sets a 400 answer for any missing parameter. Submit checks the name's form, whether
 * it is hidden and the score, and only then asks the limiter, so malformed requests are refused
 * without reaching it. Rank answers from all scores or from verified ones only, through
 * RankPercent.
 */
#include "server/score_routes.h"

#include <chrono>
#include <string>

#include "server/query.h"
#include "server/rate_limiter.h"
#include "server/router.h"
#include "server/score_store.h"

namespace {

double SteadySeconds() {
  using namespace std::chrono;
  // A steady clock, so changes to the wall clock do not move the times handed to the limiter.
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// The named parameter, or nullptr after setting a 400 answer.
const std::string* Param(const HttpRequest& request, const char* name, HttpResponse& answer) {
  const auto it = request.query.find(name);
  if (it == request.query.end()) {
    answer = BadRequest(std::string("missing parameter \"") + name + "\"");
    return nullptr;
  }
  // Points into the request's query, so it is valid only while the request lives.
  return &it->second;
}

// The game the request names, or nullptr after setting a 400 answer.
const std::string* Game(const HttpRequest& request, HttpResponse& answer) {
  if (!request.queryError.empty()) {
    answer = BadRequest(request.queryError);
    return nullptr;
  }
  const std::string* game = Param(request, "game", answer);
  // When game is null, Param has already set the 400 answer.
  if (game && !IsKnownGame(*game)) {
    answer = BadRequest("unknown game");
    return nullptr;
  }
  return game;
}

HttpResponse Submit(const HttpRequest& request, ScoreStore& store, RateLimiter& limiter) {
  HttpResponse answer;
  const std::string* game = Game(request, answer);
  if (!game) return answer;
  const std::string* name = Param(request, "n", answer);
  if (!name) return answer;
  if (const auto problem = CheckName(*name)) return BadRequest(*problem);
  if (store.NameHidden(*name)) return HiddenName();
  const std::string* scoreText = Param(request, "s", answer);
  if (!scoreText) return answer;
  // false refuses 0, as the message says; Rank passes true and accepts 0.
  const auto score = ParseScore(*scoreText, false);
  if (!score) return BadRequest("the score is not a whole number from 1 to 2147483647");

  int32_t retryAfter = 0;
  // Reached only by a submission that passed every check; a refusal carries the limiter's wait in
  // seconds as Retry-After.
  if (!limiter.Allow(request.clientAddress, SteadySeconds(), &retryAfter)) {
    answer = TextResponse(429, "too many submissions from this address; try again later\n");
    answer.headers.emplace_back("Retry-After", std::to_string(retryAfter));
    return answer;
  }
  // A store failure comes after the limiter has let the request through, so it answers 503.
  if (!store.Submit(*game, *name, *score)) {
    return TextResponse(503, "the score could not be stored; try again later\n");
  }
  return TextResponse(200, "ok\n");
}

HttpResponse Rank(const HttpRequest& request, const ScoreStore& store, bool countUnverified) {
  HttpResponse answer;
  const std::string* game = Game(request, answer);
  if (!game) return answer;
  const std::string* scoreText = Param(request, "score", answer);
  if (!scoreText) return answer;
  const auto score = ParseScore(*scoreText, true);
  if (!score) return BadRequest("the score is not a whole number from 0 to 2147483647");
  return TextResponse(200, std::to_string(RankPercent(store, *game, *score, countUnverified)) + "\n");
}

}  // namespace

HttpResponse HiddenName() { return TextResponse(403, "refused: the server's operator has hidden this name\n"); }

int32_t RankPercent(const ScoreStore& store, const std::string& game, int32_t score,
                    bool countUnverified) {
  return countUnverified ? store.PercentBelow(game, score) : store.VerifiedPercentBelow(game, score);
}

void AddScoreRoutes(Router& router, ScoreStore& store, RateLimiter& limiter,
                    bool refuseUnverified, bool countUnverified) {
  // The path stays registered, so clients get 403 with a reason rather than 404; mayWait stays
  // false because this handler never touches the store.
  if (refuseUnverified) {
    router.Add("/projects/hscore_submit.php",
               Route{[](const HttpRequest&) {
                       return TextResponse(403, "refused: this server ranks only games it has "
                                                "replayed; update the game to send its replay\n");
                     },
                     /*mayWait=*/false, /*changesState=*/true});
  } else {
    // The lambda holds references to the store and the limiter. mayWait is set because Submit
    // waits on the database.
    router.Add("/projects/hscore_submit.php",
               Route{[&store, &limiter](const HttpRequest& r) { return Submit(r, store, limiter); },
                     /*mayWait=*/true, /*changesState=*/true});
  }
  // Default flags: GET and HEAD, and mayWait false, so the route is not moved off the network
  // threads; countUnverified is copied into the lambda.
  router.Add("/projects/hscore_getrank.php",
             Route{[&store, countUnverified](const HttpRequest& r) {
               return Rank(r, store, countUnverified);
             }});
}
