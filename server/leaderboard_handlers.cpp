#include "server/leaderboard_handlers.h"

#include <algorithm>
#include <optional>

#include <nlohmann/json.hpp>

#include "server/leaderboard_cache.h"
#include "server/leaderboard_page.h"
#include "server/router.h"

namespace {

// Nothing on the page may load or run anything but its own style sheet.
const char* const kPagePolicy =
    "default-src 'none'; style-src 'self'; base-uri 'none'; form-action 'none'; "
    "frame-ancestors 'none'";

// Cache-Control replaces the transport's default "no-store".
HttpResponse WithHeaders(HttpResponse reply, const char* cacheControl) {
  reply.headers = {{"X-Content-Type-Options", "nosniff"},
                   {"Cache-Control", cacheControl},
                   {"Referrer-Policy", "no-referrer"}};
  return reply;
}

HttpResponse Reply(int status, const char* type, std::string body, const char* cacheControl) {
  HttpResponse reply = TextResponse(status, std::move(body));
  reply.contentType = type;
  return WithHeaders(std::move(reply), cacheControl);
}

HttpResponse Unavailable() {
  return WithHeaders(TextResponse(503, "the leaderboard cannot be read now; try again later\n"),
                     "no-store");
}

HttpResponse Refused(const std::string& reason) {
  return WithHeaders(BadRequest(reason), "no-store");
}

// What browsers and proxies may keep: about as long as the cache does.
const char* const kShortCache = "public, max-age=1";

// The number of rows asked for, cut to the rows kept; nothing when it is not a
// whole number of at least 1.
std::optional<int> ReadLimit(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) return {};
  const size_t first = text.find_first_not_of('0');
  if (first == std::string::npos) return {};  // zero
  if (text.size() - first > 3) return kLeaderboardRows;
  return std::min(std::stoi(text.substr(first)), kLeaderboardRows);
}

}  // namespace

HttpResponse LeaderboardPageReply(LeaderboardCache& cache) {
  const auto board = cache.Held();
  if (!board) return Unavailable();
  HttpResponse reply = Reply(200, "text/html; charset=utf-8", board->page, kShortCache);
  reply.headers.emplace_back("Content-Security-Policy", kPagePolicy);
  return reply;
}

HttpResponse LeaderboardStyleReply() {
  return Reply(200, "text/css; charset=utf-8", std::string(LeaderboardStyle()),
               "public, max-age=3600");
}

HttpResponse TopScoresReply(const HttpRequest& request, LeaderboardCache& cache) {
  if (!request.queryError.empty()) return Refused(request.queryError);
  const auto& query = request.query;
  std::string period = "all";
  if (const auto it = query.find("period"); it != query.end()) period = it->second;
  if (period != "all" && period != "week") return Refused("period must be \"all\" or \"week\"");
  int limit = kLeaderboardRows;
  if (const auto it = query.find("limit"); it != query.end()) {
    const auto asked = ReadLimit(it->second);
    if (!asked) return Refused("limit must be a whole number from 1 to 100");
    limit = *asked;
  }
  const auto board = cache.Held();
  if (!board) return Unavailable();

  const std::vector<TopScore>& rows = period == "week" ? board->week : board->allTime;
  nlohmann::json scores = nlohmann::json::array();
  for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(limit); ++i) {
    const std::string date = UtcDate(rows[i].submittedAt);
    scores.push_back({{"rank", i + 1},
                      {"name", rows[i].name},
                      {"score", rows[i].score},
                      {"date", date.empty() ? nlohmann::json() : nlohmann::json(date)},
                      {"submitted_at", rows[i].submittedAt},
                      {"id", rows[i].id},
                      {"replay", "/api/v1/replays/" + std::to_string(rows[i].id)}});
  }
  const nlohmann::json answer = {{"period", period}, {"total", board->total}, {"scores", scores}};
  // A name written into the database by hand may not be UTF-8: its bad bytes
  // become U+FFFD rather than failing the whole answer.
  const std::string text = answer.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  HttpResponse reply = Reply(200, "application/json", text + "\n", kShortCache);
  reply.headers.emplace_back("Content-Security-Policy", "default-src 'none'");
  return reply;
}

namespace {

// A route that answers from what the cache holds, then, the answer gone,
// reads the store if what it holds is stale: a slow or frozen database
// delays the next board, never this answer. It runs away from the network
// threads, as the first read (nothing held yet) and the refresh wait.
Route FromCache(LeaderboardCache& cache, HttpResponse (*answer)(const HttpRequest&, LeaderboardCache&)) {
  Route route;
  route.mayWait = true;
  route.later = [&cache, answer](HttpRequest request, HttpReply reply) {
    reply(answer(request, cache));
    cache.Refresh();
  };
  return route;
}

HttpResponse PageAnswer(const HttpRequest&, LeaderboardCache& cache) { return LeaderboardPageReply(cache); }

}  // namespace

void AddLeaderboardRoutes(Router& router, LeaderboardCache& cache) {
  const Route page = FromCache(cache, PageAnswer);
  router.Add("/", page);
  router.Add("/leaderboard", page);
  router.Add(kLeaderboardStylePath, Route{[](const HttpRequest&) { return LeaderboardStyleReply(); }});
  router.Add("/robots.txt", Route{[](const HttpRequest&) {
               return Reply(200, "text/plain; charset=utf-8", kRobotsText, "public, max-age=86400");
             }});
  const Route top = FromCache(cache, TopScoresReply);
  router.Add("/api/top", top);
  router.Add("/api/v1/top", top);
}
