#pragma once
// The public leaderboard's answers, independent of the HTTP library:
//   GET / and GET /leaderboard          the HTML page
//   GET /leaderboard.css                its style sheet
//   GET /api/top?period=all|week&limit=N  the same rows as JSON
// All of them come from the once-a-second cache, never straight from the
// store.

#include "server/http_reply.h"
#include "server/query.h"

class LeaderboardCache;

HttpReply LeaderboardPageReply(LeaderboardCache& cache);
HttpReply LeaderboardStyleReply();
// `query` is the request's parsed query. period defaults to "all"; limit
// defaults to 100, and larger ones are cut to 100; anything else is 400.
HttpReply TopScoresReply(const ParsedQuery& query, LeaderboardCache& cache);
