#pragma once
// The public leaderboard's answers, apart from how they travel:
//   GET / and GET /leaderboard          the HTML page
//   GET /leaderboard.css                its style sheet
//   GET /robots.txt                     the pages may be indexed, the API not
//   GET /api/top?period=all|week&limit=N  the same rows as JSON
// All of them come from the once-a-second cache, never straight from the
// store: what it holds is answered at once, and read again after.

#include "server/http_message.h"

class LeaderboardCache;
class Router;

HttpResponse LeaderboardPageReply(LeaderboardCache& cache);
HttpResponse LeaderboardStyleReply();
// period defaults to "all"; limit defaults to 100, and larger ones are cut to
// 100; anything else is 400.
HttpResponse TopScoresReply(const HttpRequest& request, LeaderboardCache& cache);

// Adds the paths above. The cache must outlive the router.
void AddLeaderboardRoutes(Router& router, LeaderboardCache& cache);
