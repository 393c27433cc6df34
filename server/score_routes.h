#pragma once
// The game's two endpoints: score submission and rank query.

#include <cstdint>
#include <string>

#include "server/http_message.h"

class RateLimiter;
class Router;
class ScoreStore;

// Adds /projects/hscore_submit.php and /projects/hscore_getrank.php. The store
// and the limiter must outlive the router. The submission stores its score as
// unverified; with `refuseUnverified` it is refused with 403 instead. The
// rank counts verified games only, unless `countUnverified`.
void AddScoreRoutes(Router& router, ScoreStore& store, RateLimiter& limiter,
                    bool refuseUnverified = false, bool countUnverified = false);

// The rank query's answer for the score.
int32_t RankPercent(const ScoreStore& store, const std::string& game, int32_t score,
                    bool countUnverified);

// 403 for a game under a name the operator has hidden.
HttpResponse HiddenName();
