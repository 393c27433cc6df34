/*
 * Keeps the highest verified score in a file of its own. NoteVerifiedScore compares against
 * VerifiedScore and replaces the file whole. VerifiedScore reads anything other than four bytes
 * holding a non-negative value as none.
 */
#include "persistence/verified_best.h"

#include "persistence/atomic_file.h"
#include "persistence/data_folder.h"
#include "persistence/little_endian.h"

namespace {
std::string VerifiedFile(const std::string& dataFolder) { return dataFolder + "/verified"; }
}  // namespace

void NoteVerifiedScore(const std::string& dataFolder, int32_t score) {
  // With none noted, VerifiedScore gives -1, so any score from 0 up gets written.
  if (dataFolder.empty() || score <= VerifiedScore(dataFolder) || !CreateFolders(dataFolder)) return;
  std::string bytes;
  AppendInt32(bytes, score);
  WriteFileAtomically(VerifiedFile(dataFolder), bytes);
}

int32_t VerifiedScore(const std::string& dataFolder) {
  if (dataFolder.empty()) return -1;
  FileRead read = ReadRegularFile(VerifiedFile(dataFolder), 5);
  if (read.outcome != FileRead::Outcome::Read || read.bytes.size() != 4) return -1;
  int32_t score = Int32At(read.bytes, 0);
  return score < 0 ? -1 : score;
}
