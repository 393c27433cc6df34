#pragma once
// One of the player's files in the data folder (the profile, the best
// score), with what the game learned about it when it was loaded, so that a
// save never replaces what could not be read and keeps a copy of what was
// damaged.

#include <optional>
#include <string>
#include <string_view>

class DataFile {
 public:
  explicit DataFile(const char* name) : name(name) {}

  // Removes temporaries that an interrupted save left beside the file, then
  // reads at most maxBytes of it. Answers the bytes when the file was read;
  // nothing when it is missing, or when it cannot be read (then it is left
  // alone for the rest of the run and the player is told why).
  std::optional<std::string> Load(size_t maxBytes);
  // The bytes just loaded are damaged or of another layout: the player is
  // told what was wrong, and the first save keeps them as "<name>.bad"
  // before it replaces the file.
  void MarkDamaged(const std::string& problem);
  // Replaces the file, unless it could not be read when it was loaded. A
  // failure is reported once per cause; the file then stays as it was.
  bool Save(std::string_view bytes);
  // The file was there but could not be read at the last Load.
  bool Unreadable() const { return state == State::Unreadable; }
  // As before any Load, for tests.
  void Reset();

 private:
  enum class State { Unknown, Readable, Damaged, Unreadable };

  const char* name;
  State state = State::Unknown;
  std::string loaded;  // the damaged bytes, until the copy is kept
};
