#include <mutex>
#include <optional>

#include "persistence/background_download.h"
#include "persistence/game_ticket.h"
#include "persistence/rank_answer.h"
#include "persistence/score_client.h"
#include "persistence/score_server.h"

std::atomic<int32_t> rankPercent{kNoRankYet};
std::atomic<bool> rankPending{false};

namespace {

struct RankRequest {
  uint32_t generation = 0;
  int32_t score = 0;
  std::string server;
};

// Shared by the main thread and the rank answers. Made once and never
// destroyed, so an answer still on its way while the program ends never
// finds it gone.
struct RankQueries {
  std::mutex lock;
  RankRequest newest;          // the query whose answer counts
  uint32_t takenGeneration = 0;  // the newest query a line of asking has taken on
  uint32_t offeredGeneration = 0;  // the newest query an upload answered
  // An upload's rank that came before any query asked for its score: it
  // answers the next query, when that asks for the same score.
  struct Offer {
    int32_t score;
    int32_t percent;
  };
  std::optional<Offer> offer;
  int32_t linesUnderWay = 0;
};

RankQueries& Queries() {
  static RankQueries* queries = new RankQueries();
  return *queries;
}

// Only a whole answer with status 200 is a rank: an answer cut off by the
// time-out, a redirect or an error page may begin with digits too.
std::optional<int32_t> RankPercentOf(const Download& answer, bool progressed) {
  if (!answer.completed || answer.status != 200 || !progressed) return std::nullopt;
  return RankPercentFromAnswer(answer.body);
}

// An answer to an older query must not stand as the rank of a newer score.
void TakeAnswer(const RankRequest& request, std::optional<int32_t> percent) {
  if (!percent) return;
  RankQueries& queries = Queries();
  std::lock_guard<std::mutex> guard(queries.lock);
  if (request.generation == queries.newest.generation &&
      request.generation != queries.offeredGeneration) {
    rankPercent.store(*percent, std::memory_order_release);
    rankPending.store(false, std::memory_order_release);
  }
}

// One line of asking: sends the newest query not yet taken on, and once it
// is answered, the next newer one, until none is left.
void AskNewestQuery() {
  RankQueries& queries = Queries();
  RankRequest request;
  {
    std::lock_guard<std::mutex> guard(queries.lock);
    if (queries.takenGeneration == queries.newest.generation) {
      queries.linesUnderWay -= 1;
      return;
    }
    queries.takenGeneration = queries.newest.generation;
    request = queries.newest;
  }
  const std::string url = RankQueryUrl(request.server, request.score);
  const bool started = GetInBackground(url, [request](const Download& answer, bool progressed) {
    TakeAnswer(request, RankPercentOf(answer, progressed));
    AskNewestQuery();
  });
  if (!started) {
    std::lock_guard<std::mutex> guard(queries.lock);
    queries.linesUnderWay -= 1;
  }
}

}  // namespace

void StartRankQuery(int32_t score) {
  RankRequest request{0, score, ScoreServerAddress()};
  RankQueries& queries = Queries();
  bool startLine = false;
  {
    std::lock_guard<std::mutex> guard(queries.lock);
    request.generation = queries.newest.generation + 1;
    queries.newest = std::move(request);
    std::optional<RankQueries::Offer> offer = queries.offer;
    queries.offer.reset();
    if (offer && offer->score == score) {
      // Answered already: no line of asking takes this query on.
      queries.offeredGeneration = queries.takenGeneration = queries.newest.generation;
      rankPercent.store(offer->percent, std::memory_order_release);
      rankPending.store(false, std::memory_order_release);
      return;
    }
    rankPending.store(true, std::memory_order_release);
    startLine = queries.linesUnderWay < kMaxRankLines;
    if (startLine) queries.linesUnderWay += 1;
  }
  if (startLine) AskNewestQuery();
}

void OfferRankAnswer(int32_t score, int32_t percent) {
  RankQueries& queries = Queries();
  std::lock_guard<std::mutex> guard(queries.lock);
  if (queries.newest.generation == 0 || queries.newest.score != score) {
    queries.offer = RankQueries::Offer{score, percent};
    return;
  }
  queries.offeredGeneration = queries.newest.generation;
  rankPercent.store(percent, std::memory_order_release);
  rankPending.store(false, std::memory_order_release);
}

bool RankAnswerReady() {
  return !rankPending.load(std::memory_order_acquire) &&
         rankPercent.load(std::memory_order_acquire) != kNoRankYet;
}

int32_t RankQueriesUnderWay() {
  RankQueries& queries = Queries();
  std::lock_guard<std::mutex> guard(queries.lock);
  return queries.linesUnderWay;
}

void ResetScoreClient() {
  RankQueries& queries = Queries();
  {
    std::lock_guard<std::mutex> guard(queries.lock);
    queries.newest.generation += 1;
    queries.newest.score = 0;
    queries.takenGeneration = queries.newest.generation;
    queries.offeredGeneration = 0;
    queries.offer.reset();
    rankPercent.store(kNoRankYet);
    rankPending.store(false);
  }
  DropWaitingSubmissions();
  ResetTickets();
  ResetDownloadTimeouts();
}
