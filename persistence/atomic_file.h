#pragma once
// Whole-file writes that never leave a half-written file behind, and bounded
// reads of small files.

#include <optional>
#include <string>
#include <string_view>

// Writes the bytes to a new temporary file in the same folder, flushes it to
// the disk and renames it over the path. On any failure the previous file
// stays whole and the temporary file is removed.
bool WriteFileAtomically(const std::string& path, std::string_view bytes);

// At most maxBytes from the start of the file; nothing when it cannot be
// opened or read.
std::optional<std::string> ReadFileStart(const std::string& path, size_t maxBytes);
