/*
 * Turns the server's board answers into lists of TopGame rows and builds the addresses used to ask
 * for them. ReadTopBoards checks each period's download, then ParseTopGames validates the JSON row
 * by row and refuses the whole board at the first bad row. A replay path is kept only when
 * PlainReplayPath accepts it, so TopReplayUrl can simply append it to the server's address.
 */
#include "persistence/top_games.h"

#include <cstdint>

#include <nlohmann/json.hpp>

#include "persistence/url_download.h"

namespace {
// A replay path the page may follow: on the same server, under the replays'
// route, with a decimal id.
bool PlainReplayPath(const std::string& path) {
  const std::string_view prefix = "/api/v1/replays/";
  // The prefix is 16 characters, so a path of 17 to 35 characters leaves an id of 1 to 19 digits:
  // "/api/v1/replays/17" passes and "/api/v1/replays/" does not.
  if (path.size() <= prefix.size() || path.size() > prefix.size() + 19) return false;
  if (path.compare(0, prefix.size(), prefix) != 0) return false;
  for (size_t i = prefix.size(); i < path.size(); ++i)
    if (path[i] < '0' || path[i] > '9') return false;
  return true;
}

// The names the server keeps are short; a longer one is not from it.
constexpr size_t kLongestName = 64;
}  // namespace

std::string TopGamesUrl(std::string_view server, TopPeriod period) {
  return std::string(server) + "/api/v1/top?period=" + (period == TopPeriod::Week ? "week" : "all") +
         "&limit=" + std::to_string(kTopGamesShown);
}

std::string TopReplayUrl(std::string_view server, const TopGame& game) {
  return std::string(server) + game.replay;
}

std::optional<std::vector<TopGame>> ParseTopGames(std::string_view json, std::string& problem) {
  const nlohmann::json answer = nlohmann::json::parse(json, nullptr, /*allow_exceptions=*/false);
  if (answer.is_discarded()) {
    problem = "the board is not JSON";
    return std::nullopt;
  }
  if (!answer.is_object() || !answer.contains("scores") || !answer["scores"].is_array()) {
    problem = "the board has no list of scores";
    return std::nullopt;
  }
  std::vector<TopGame> games;
  for (const nlohmann::json& row : answer["scores"]) {
    // Rows past kTopGamesShown are skipped without being checked, so a bad eleventh row cannot
    // spoil a board of ten.
    if (games.size() == size_t(kTopGamesShown)) break;
    if (!row.is_object()) {
      problem = "a row of the board is not an object";
      return std::nullopt;
    }
    const auto name = row.find("name");
    const auto score = row.find("score");
    const auto date = row.find("date");
    const auto replay = row.find("replay");
    if (name == row.end() || !name->is_string() || name->get_ref<const std::string&>().size() > kLongestName) {
      problem = "a row of the board has no fitting name";
      return std::nullopt;
    }
    // Negative scores and scores above INT32_MAX are refused, so the cast to int32_t below cannot
    // overflow.
    if (score == row.end() || !score->is_number_integer() || *score < 0 || *score > INT32_MAX) {
      problem = "a row of the board has no fitting score";
      return std::nullopt;
    }
    if (replay == row.end() || !replay->is_string() || !PlainReplayPath(*replay)) {
      problem = "a row of the board has no replay on its server";
      return std::nullopt;
    }
    TopGame game;
    game.name = *name;
    game.score = int32_t(*score);
    // The date is only shown; a missing or odd one shows as none.
    if (date != row.end() && date->is_string() && date->get_ref<const std::string&>().size() == 10)
      game.date = *date;
    game.replay = *replay;
    games.push_back(std::move(game));
  }
  return games;
}

TopBoards ReadTopBoards(const Download& week, const Download& allTime) {
  TopBoards boards;
  for (TopPeriod period : {TopPeriod::Week, TopPeriod::AllTime}) {
    const Download& answer = period == TopPeriod::Week ? week : allTime;
    // A failing answer ends the reading: a failed week leaves both lists empty, and a failed
    // all-time leaves the week list filled. Status 0 means no HTTP answer came at all.
    if (!answer.completed || answer.status != 200) {
      boards.problem = answer.status != 0 ? "the server answered " + std::to_string(answer.status)
                                          : "the server cannot be reached";
      return boards;
    }
    std::optional<std::vector<TopGame>> games = ParseTopGames(answer.body, boards.problem);
    if (!games) {
      // Only a parse failure sets unreadable; ParseTopGames has already written the reason into
      // problem.
      boards.unreadable = true;
      return boards;
    }
    (period == TopPeriod::Week ? boards.week : boards.allTime) = std::move(*games);
  }
  return boards;
}
