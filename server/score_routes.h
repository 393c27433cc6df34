#pragma once
// The game's two endpoints: score submission and rank query.

class RateLimiter;
class Router;
class ScoreStore;

// Adds /projects/hscore_submit.php and /projects/hscore_getrank.php. The store
// and the limiter must outlive the router. The submission stores its score as
// unverified; with `refuseUnverified` it is refused with 403 instead.
void AddScoreRoutes(Router& router, ScoreStore& store, RateLimiter& limiter,
                    bool refuseUnverified = false);
