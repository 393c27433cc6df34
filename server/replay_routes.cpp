/*
 * Serves stored replays by id under one prefix: the id must be plain decimal, its bytes come from
 * the store, and they are tagged by their SHA-256 so clients can revalidate with If-None-Match.
 */
#include "server/replay_routes.h"

#include <openssl/evp.h>

#include <string>

#include "server/hex_text.h"
#include "server/router.h"
#include "server/score_store.h"

namespace {

const char* const kPrefix = "/api/v1/replays/";

// A strong tag of the bytes: their SHA-256, quoted.
std::string ETagOf(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
  // Appended to one string: GCC 12 warns (-Wrestrict) on a literal + string
  // at -O2 and above.
  std::string tag = "\"";
  tag += HexText(digest, size);
  tag += '"';
  return tag;
}

// Whether an If-None-Match list names the tag (or is "*").
bool Matches(const std::string& ifNoneMatch, const std::string& tag) {
  // True when the tag appears anywhere in the header value, or the header is exactly "*".
  return ifNoneMatch.find(tag) != std::string::npos || ifNoneMatch == "*";
}

HttpResponse ReplayReply(const HttpRequest& request, ScoreStore& store) {
  const std::string digits = request.path.substr(std::string(kPrefix).size());
  // At most 18 digits keeps std::stoll from overflowing, and no leading zero gives each id one
  // path.
  const bool number = !digits.empty() && digits.size() <= 18 && digits[0] != '0' &&
                      digits.find_first_not_of("0123456789") == std::string::npos;
  const HttpResponse missing = TextResponse(404, "refused: no such replay\n");
  if (!number) return missing;
  std::optional<std::string> bytes;
  try {
    bytes = store.ReplayOf(std::stoll(digits));
  } catch (const StoreError&) {
    HttpResponse busy = TextResponse(503, "the replay cannot be read now; try again later\n");
    busy.headers.emplace_back("Retry-After", "5");
    return busy;
  }
  if (!bytes) return missing;
  const std::string tag = ETagOf(*bytes);
  HttpResponse reply = TextResponse(200, std::move(*bytes));
  if (Matches(request.ifNoneMatch, tag)) {
    reply.status = 304;
    reply.body.clear();
  }
  reply.contentType = "application/octet-stream";
  // Set after the status is chosen, so a 304 carries the same ETag as the 200; this replaces any
  // headers TextResponse set.
  reply.headers = {{"ETag", tag},
                   {"Cache-Control", "public, max-age=86400"},
                   {"X-Content-Type-Options", "nosniff"}};
  return reply;
}

}  // namespace

void AddReplayRoutes(Router& router, ScoreStore& store) {
  // The store is held by reference, so it must outlive the router.
  router.AddPrefix(kPrefix, Route{[&store](const HttpRequest& r) { return ReplayReply(r, store); },
                                  /*mayWait=*/true});
}
