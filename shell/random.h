#pragma once
// The game's one pseudo-random generator. Every draw in the game comes from
// Rand(), which answers uniform non-negative integers of 31 bits; callers
// reduce them with a remainder. Tests replace the source with a script.

#include <cstdint>
#include <functional>
#include <vector>

void SeedRandom(uint32_t seed);
int Rand();

// The generator's whole state, so that a game can be replayed from it; never 0.
uint64_t RandomState();
// A state of 0 (which the generator never reaches) is taken as 1.
void SetRandomState(uint64_t value);

// Replaces the generator: Rand() answers from the source until it is cleared.
void SetRandomSource(std::function<int()> source);
void ClearRandomSource();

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
