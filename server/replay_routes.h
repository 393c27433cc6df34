#pragma once
// GET /api/v1/replays/ID: the replay of a verified game on the board, for
// anyone to watch or check. A stored replay never changes, so it is served
// with a strong ETag and may be kept a day.

class Router;
class ScoreStore;

void AddReplayRoutes(Router& router, ScoreStore& store);
