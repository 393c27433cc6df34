// The score server's answers the game reads as text: the rank answer, and
// the upload's answer that carries a score and a rank. The first byte picks
// the answer's status.

#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "fuzz/fuzz_support.h"
#include "persistence/rank_answer.h"
#include "persistence/upload_answer.h"
#include "persistence/url_download.h"

namespace {

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "rank answer: %s\n", what);
  std::abort();
}

void ExpectRank(const std::optional<int32_t>& rank) {
  Expect(!rank || (*rank >= 0 && *rank <= 100), "a rank outside 0 to 100");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const long kStatuses[] = {200, 200, 200, 0, 400, 403, 404, 413, 429, 500, 503};
  ExpectRank(RankPercentFromAnswer(FuzzText(data, size)));
  if (size == 0) return 0;
  Download answer;
  answer.completed = true;
  answer.status = kStatuses[data[0] % std::size(kStatuses)];
  answer.body = std::string(FuzzText(data + 1, size - 1));
  const UploadAnswer read = ReadUploadAnswer(answer);
  ExpectRank(read.rankPercent);
  for (char c : read.line) Expect(c >= ' ' && c <= '~', "a refusal line the terminal would not show as text");
  return 0;
}
