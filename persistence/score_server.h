#pragma once
// Where the score server is and the requests it understands.

#include <cstdint>
#include <string>
#include <string_view>

// Used when BRINEBASH_SCORE_SERVER is unset or empty.
constexpr const char* kDefaultScoreServer = "http://127.0.0.1:8765";

// The server's address from BRINEBASH_SCORE_SERVER, without a trailing '/'.
// The game asks it for tickets and sends it replays, the default as any other.
std::string ScoreServerAddress();

std::string SubmissionUrl(std::string_view server, std::string_view name, int32_t score);
std::string RankQueryUrl(std::string_view server, int32_t score);
// A ticket: POST with an empty body.
std::string TicketUrl(std::string_view server);
// A game's replay with its ticket: POST with the replay's bytes.
std::string UploadUrl(std::string_view server, std::string_view name, std::string_view token);
// A verified game's replay, by its id on the board: GET.
std::string ReplayUrl(std::string_view server, std::string_view id);
