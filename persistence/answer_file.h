#pragma once
// The files the score server's answers are downloaded into: each created new
// and exclusive, readable only by the player, in a folder private to the
// player where one exists, and removed when done with.

#include <optional>
#include <string>

// $XDG_RUNTIME_DIR, else $TMPDIR, else /tmp; values that are not absolute
// paths are skipped.
std::string AnswerFolderFor(const char* runtimeDir, const char* tmpDir);
std::string AnswerFolder();

class AnswerFile {
 public:
  // Creates "<folder>/<prefix>XXXXXX.html" with a fresh random part.
  AnswerFile(const std::string& folder, const char* prefix);
  // Closes and removes the file.
  ~AnswerFile();
  AnswerFile(const AnswerFile&) = delete;
  AnswerFile& operator=(const AnswerFile&) = delete;

  bool IsOpen() const { return fd >= 0; }
  int Descriptor() const { return fd; }
  const std::string& Path() const { return path; }
  // At most maxBytes from the file's start; nothing when it cannot be read.
  std::optional<std::string> ReadStart(size_t maxBytes) const;

 private:
  int fd = -1;
  std::string path;
};
