/*
 * Builds the score server's address from the environment, and the request URLs for submitting,
 * ranking, tickets, uploads and replays, each as that address followed by a fixed route.
 */
#include "persistence/score_server.h"

#include <cstdlib>

#include "persistence/percent_encoding.h"

std::string ScoreServerAddress() {
  const char* setting = std::getenv("BRINEBASH_SCORE_SERVER");
  std::string address = setting != nullptr && setting[0] != '\0' ? setting : kDefaultScoreServer;
  while (!address.empty() && address.back() == '/') address.pop_back();
  return address;
}

std::string SubmissionUrl(std::string_view server, std::string_view name, int32_t score) {
  // The name goes through PercentEncode, while the score is put in as plain decimal digits.
  return std::string(server) + "/projects/hscore_submit.php?game=brinebash&n=" + PercentEncode(name) +
         "&s=" + std::to_string(score);
}

std::string RankQueryUrl(std::string_view server, int32_t score) {
  return std::string(server) + "/projects/hscore_getrank.php?game=brinebash&score=" + std::to_string(score);
}

std::string TicketUrl(std::string_view server) { return std::string(server) + "/api/v1/tickets"; }

std::string UploadUrl(std::string_view server, std::string_view name, std::string_view token) {
  return std::string(server) + "/api/v1/games?n=" + PercentEncode(name) + "&t=" + PercentEncode(token);
}

std::string ReplayUrl(std::string_view server, std::string_view id) {
  return std::string(server) + "/api/v1/replays/" + std::string(id);
}
