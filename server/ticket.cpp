/*
 * Issues and checks signed tickets. IssueTicket draws a random id and a nonzero start state, joins
 * them with the current key's id and the time, and appends that key's signature. CheckTicket
 * splits the text on dots and drops a version-2 key id so both versions share one five-part
 * layout. It then checks, in order, the shape, the signature against the candidate keys, a nonzero
 * state and the ticket's age.
 */
#include "server/ticket.h"

#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <charconv>
#include <vector>

#include "server/hex_text.h"

namespace {

constexpr size_t kKeyIdDigits = 8;
constexpr size_t kIdDigits = 32;
constexpr size_t kStateDigits = 16;
constexpr size_t kMacDigits = 64;

// True only for exactly `digits` characters, each 0-9 or a-f; uppercase hex is refused.
bool LowerHex(const std::string& text, size_t digits) {
  if (text.size() != digits) return false;
  for (char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

// Empty parts are kept: "a..b" gives "a", "", "b", and "" gives one empty part, which no check
// below accepts.
std::vector<std::string> Split(const std::string& text, char mark) {
  std::vector<std::string> parts;
  size_t start = 0;
  for (;;) {
    const size_t end = text.find(mark, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

}  // namespace

std::string IssueTicket(const TicketKeys& keys, int64_t now) {
  unsigned char id[kIdDigits / 2];
  unsigned char state[kStateDigits / 2] = {};
  if (RAND_bytes(id, sizeof id) != 1) return "";
  // The generator never starts from 0.
  while (std::string(reinterpret_cast<char*>(state), sizeof state) == std::string(sizeof state, '\0')) {
    if (RAND_bytes(state, sizeof state) != 1) return "";
  }
  const TicketKey& key = keys.Current();
  const std::string body = "2." + key.Id() + "." + HexText(id, sizeof id) + "." +
                           HexText(state, sizeof state) + "." + std::to_string(now);
  return body + "." + key.Sign(body);
}

std::optional<Ticket> CheckTicket(const TicketKeys& keys, const std::string& text, int64_t now,
                                  std::string* why) {
  std::vector<std::string> parts = Split(text, '.');
  // A ticket from before key ids names no key: any key kept may have signed it.
  std::string keyId;
  // After the erase both versions read as version, id, state, issued, mac; a "2" with a bad key id
  // or the wrong part count falls to the else and is refused.
  if (parts.size() == 6 && parts[0] == "2" && LowerHex(parts[1], kKeyIdDigits)) {
    keyId = parts[1];
    parts.erase(parts.begin() + 1);
  } else if (parts.empty() || parts[0] != "1") {
    parts.clear();
  }
  Ticket ticket;
  // At most 18 digits keeps the issue time below 10^18, inside int64_t, so from_chars below cannot
  // overflow; 16 hex digits fill a uint64_t exactly.
  const bool wellFormed = parts.size() == 5 && LowerHex(parts[1], kIdDigits) &&
                          LowerHex(parts[2], kStateDigits) && LowerHex(parts[4], kMacDigits) &&
                          !parts[3].empty() && parts[3].size() <= 18 &&
                          parts[3].find_first_not_of("0123456789") == std::string::npos;
  if (!wellFormed) {
    *why = "the ticket is not one of this server's";
    return std::nullopt;
  }
  // The signature covers everything before the mac, version and key id included, so changing any
  // field breaks it.
  const std::string signedPart = text.substr(0, text.rfind('.'));
  bool signedByUs = false;
  for (const TicketKey* key : keys.Candidates(keyId)) {
    const std::string mac = key->Sign(signedPart);
    signedByUs = signedByUs || CRYPTO_memcmp(mac.data(), parts[4].data(), kMacDigits) == 0;
  }
  if (!signedByUs) {
    *why = "the ticket is not one of this server's";
    return std::nullopt;
  }
  ticket.id = parts[1];
  std::from_chars(parts[2].data(), parts[2].data() + parts[2].size(), ticket.state, 16);
  std::from_chars(parts[3].data(), parts[3].data() + parts[3].size(), ticket.issued);
  // No ticket of ours starts the generator at 0, where the game does not start.
  if (ticket.state == 0) {
    *why = "the ticket is not one of this server's";
    return std::nullopt;
  }
  if (now - ticket.issued > kTicketLifetimeSeconds) {
    *why = "the ticket has expired";
    return std::nullopt;
  }
  return ticket;
}
