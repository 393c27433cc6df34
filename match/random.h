#pragma once
// The game's pseudo-random generator, one per match. Every draw of a match
// comes from Next(), which answers uniform non-negative integers of 31 bits;
// callers reduce them with a remainder. Tests may replace the source with a
// script.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

class Random {
 public:
  void Seed(uint32_t seed);
  int Next();

  // The generator's whole state, so that a game can be replayed from it; never 0.
  uint64_t State() const { return state_; }
  // A state of 0 (which the generator never reaches) is taken as 1.
  void SetState(uint64_t value) { state_ = value == 0 ? 1 : value; }

  // Replaces the generator: Next() answers from the source until it is cleared.
  void SetSource(std::function<int()> source) { source_ = std::move(source); }
  void ClearSource() { source_ = nullptr; }

 private:
  uint64_t NextState();

  uint64_t state_ = 0x9E3779B97F4A7C15ull;
  std::function<int()> source_;
};

// A scripted source for tests: answers the values in order, then repeats the
// last one (or 0 when empty). Counts how many draws were taken.
class ScriptedRandom {
 public:
  explicit ScriptedRandom(std::vector<int> values) : values_(std::move(values)) {}
  int Next();
  size_t drawsTaken() const { return taken_; }
  void Append(std::initializer_list<int> more) { values_.insert(values_.end(), more); }

 private:
  std::vector<int> values_;
  size_t taken_ = 0;
};
