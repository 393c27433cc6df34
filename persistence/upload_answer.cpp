/*
 * Sorts the server's answer to an uploaded replay into verified, refused or for later, and for a
 * refusal prepares the one line to print. An answer with no HTTP status, 429 or any 5xx keeps the
 * default outcome, TryLater.
 */
#include "persistence/upload_answer.h"

#include <charconv>
#include <string_view>

#include "persistence/rank_answer.h"
#include "persistence/url_download.h"

namespace {

// The server's line goes to the player's terminal: no control characters,
// and no more than a line's worth.
constexpr size_t kMostLineChars = 200;

std::string PrintableLine(std::string_view text) {
  text = text.substr(0, text.find('\n'));
  if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
  std::string line;
  // Only printable ASCII is kept and every other byte becomes '?': "refused: bad\tname\r\nmore"
  // gives "refused: bad?name".
  for (char c : text.substr(0, kMostLineChars)) line.push_back(c >= ' ' && c <= '~' ? c : '?');
  return line;
}

// "verified <score> <rank>": the score in decimal, the rank as a rank query
// answers it.
bool ReadVerified(std::string_view body, UploadAnswer& answer) {
  constexpr std::string_view kWord = "verified ";
  if (body.substr(0, kWord.size()) != kWord) return false;
  body.remove_prefix(kWord.size());
  const char* end = body.data() + body.size();
  auto [afterScore, error] = std::from_chars(body.data(), end, answer.score);
  // The score must be non-negative and followed by one space: "verified 1200 37" passes "37" on
  // for the rank, while "verified 1200" and "verified -5 3" fail.
  if (error != std::errc() || afterScore == end || *afterScore != ' ' || answer.score < 0)
    return false;
  answer.rankPercent = RankPercentFromAnswer(std::string_view(afterScore + 1, size_t(end - afterScore - 1)));
  return true;
}

}  // namespace

UploadAnswer ReadUploadAnswer(const Download& download) {
  UploadAnswer answer;
  if (!download.completed || download.status == 0 || download.status == 429 ||
      download.status >= 500)
    return answer;
  if (download.status == 200 && ReadVerified(download.body, answer)) {
    answer.outcome = UploadAnswer::Outcome::Verified;
    return answer;
  }
  answer.outcome = UploadAnswer::Outcome::Refused;
  std::string line = PrintableLine(download.body);
  // A 200 whose body is not a verified line is still a refusal, but its own text is not shown.
  if (download.status == 200) {
    answer.line = "refused: the score server's answer is not understood";
  } else if (line.rfind("refused:", 0) == 0) {
    answer.line = line;
  } else {
    answer.line = "refused: the score server answered " + std::to_string(download.status);
  }
  return answer;
}
