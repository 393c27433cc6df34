#pragma once
// Whole-file writes that never leave a half-written file behind, and bounded
// reads of small files that never wait on a pipe or a device.

#include <string>
#include <string_view>

// Writes the bytes to a new temporary file "<path>.XXXXXX" in the same
// folder, flushes it to the disk and renames it over the path. On any
// failure the previous file stays whole, the temporary file is removed and
// errno tells what went wrong.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

struct FileRead {
  enum class Outcome { Missing, Read, Unreadable };
  Outcome outcome = Outcome::Missing;
  std::string bytes;   // Read: at most maxBytes from the file's start
  std::string reason;  // Unreadable: why, in words for the player
};

// Reads at most maxBytes of a regular file. The file is opened without
// blocking and checked before reading: a folder, pipe, socket or device is
// Unreadable at once, as is a file the player may not read. A path that
// names nothing (or an empty path) is Missing.
FileRead ReadRegularFile(const std::string& path, size_t maxBytes);
