/*
 * Keeps uploads the server did not take as files in a queue folder. Each file holds a magic line,
 * the ticket token, the percent-encoded name and the replay bytes. File names start with a
 * fixed-width millisecond stamp, so sorting the paths puts the oldest first; QueueUpload writes a
 * new file and then trims the oldest beyond kMostQueuedUploads. Reading bounds the file's size and
 * decodes it, giving nothing for a damaged file.
 */
#include "persistence/upload_queue.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "persistence/atomic_file.h"
#include "persistence/data_folder.h"
#include "persistence/game_ticket.h"
#include "persistence/percent_encoding.h"
#include "replay/replay_format.h"

namespace {

constexpr std::string_view kMagic = "BBUP1\n";
constexpr std::string_view kSuffix = ".upload";
// A file holds the magic, the token, the encoded name and a replay.
constexpr size_t kMostFileBytes = kMostReplayBytes + 4096;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

std::optional<std::string> PercentDecode(std::string_view text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded.push_back(text[i]);
      continue;
    }
    // A '%' needs two more characters: a trailing "%4", or "%4G", makes the whole name
    // undecodable.
    if (i + 2 >= text.size()) return std::nullopt;
    int high = HexValue(text[i + 1]), low = HexValue(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    // Example: "%41" gives 4*16+1 = 65, and the loop then skips both hex digits.
    decoded.push_back(char(high * 16 + low));
    i += 2;
  }
  return decoded;
}

// Takes the text up to the next newline off the front; false when there is none.
bool TakeLine(std::string_view& bytes, std::string_view& line) {
  size_t end = bytes.find('\n');
  if (end == std::string_view::npos) return false;
  line = bytes.substr(0, end);
  bytes.remove_prefix(end + 1);
  return true;
}

bool EndsWith(const std::string& text, std::string_view end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

constexpr size_t kStampDigits = 16;

// Named by the time it was written in milliseconds, past the newest queued
// file's time (so that names sort oldest first even when the clock steps
// back or two are written in one millisecond), then by its ticket's id.
std::string NewFileName(const std::string& folder, const QueuedUpload& upload) {
  long long stamp = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::system_clock::now().time_since_epoch())
                        .count();
  std::vector<std::string> queued = QueuedUploadFiles(folder);
  if (!queued.empty()) {
    // The stamp is the 16 characters after the folder and its '/'; atoll reads them, leading zeros
    // included, as decimal.
    std::string newest = queued.back().substr(folder.size() + 1, kStampDigits);
    // Example: if the clock says 5000 and the newest file is also stamped 5000, the new one gets
    // 5001, written as "0000000000005001".
    stamp = std::max(stamp, std::atoll(newest.c_str()) + 1);
  }
  char digits[32];
  std::snprintf(digits, sizeof digits, "%0*lld", int(kStampDigits), stamp);
  // Next come up to 32 characters of the ticket, starting at its third character, and then the
  // suffix that QueuedUploadFiles looks for.
  return std::string(digits) + "-" + upload.ticket.substr(2, 32) + std::string(kSuffix);
}

}  // namespace

std::string UploadQueueFolder(const std::string& dataFolder) {
  return dataFolder.empty() ? dataFolder : dataFolder + "/uploads";
}

std::string EncodeQueuedUpload(const QueuedUpload& upload) {
  return std::string(kMagic) + upload.ticket + "\n" + PercentEncode(upload.name) + "\n" + upload.replay;
}

std::optional<QueuedUpload> DecodeQueuedUpload(std::string_view bytes) {
  if (bytes.substr(0, kMagic.size()) != kMagic) return std::nullopt;
  bytes.remove_prefix(kMagic.size());
  std::string_view token, name;
  // The token must pass ParseTicket, and some replay bytes must follow the name line; the replay
  // takes everything that remains, newlines included.
  if (!TakeLine(bytes, token) || !TakeLine(bytes, name) || !ParseTicket(token) || bytes.empty())
    return std::nullopt;
  std::optional<std::string> decodedName = PercentDecode(name);
  if (!decodedName) return std::nullopt;
  return QueuedUpload{std::move(*decodedName), std::string(token), std::string(bytes)};
}

bool QueueUpload(const std::string& folder, const QueuedUpload& upload, std::string* path) {
  if (!ParseTicket(upload.ticket) || folder.empty() || !CreateFolders(folder)) return false;
  const std::string file = folder + "/" + NewFileName(folder, upload);
  if (!WriteFileAtomically(file, EncodeQueuedUpload(upload))) return false;
  if (path) *path = file;
  std::vector<std::string> files = QueuedUploadFiles(folder);
  // With 18 files, indices 0 and 1 are removed; the new file's stamp sorts last, so it is kept.
  for (size_t i = 0; i + kMostQueuedUploads < files.size(); ++i) RemoveQueuedUpload(files[i]);
  return true;
}

std::vector<std::string> QueuedUploadFiles(const std::string& folder) {
  std::vector<std::string> files;
  std::error_code error;
  if (folder.empty()) return files;
  // A missing or unreadable folder sets error and yields no entries instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
    std::string path = entry.path().string();
    if (EndsWith(path, kSuffix)) files.push_back(path);
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::optional<QueuedUpload> ReadQueuedUpload(const std::string& path) {
  // Reading one byte past the bound reveals an oversized file without loading all of it.
  FileRead read = ReadRegularFile(path, kMostFileBytes + 1);
  if (read.outcome != FileRead::Outcome::Read || read.bytes.size() > kMostFileBytes)
    return std::nullopt;
  return DecodeQueuedUpload(read.bytes);
}

void RemoveQueuedUpload(const std::string& path) { std::remove(path.c_str()); }
