/*
 * A 64-bit xorshift state, multiplied on output, feeds Rand unless a replacement source is
 * installed. Seeding mixes the seed into a fixed constant.
 */
#include "shell/random.h"

namespace {
// xorshift-multiply generator: fast, well distributed, identical on every
// platform so that seeded games replay the same.
uint64_t state = 0x9E3779B97F4A7C15ull;
std::function<int()> override;

uint64_t NextState() {
  state ^= state >> 12;
  state ^= state << 25;
  state ^= state >> 27;
  return state * 0x2545F4914F6CDD1Dull;
}
}  // namespace

void SeedRandom(uint32_t seed) {
  state = 0x9E3779B97F4A7C15ull ^ (uint64_t(seed) * 0xBF58476D1CE4E5B9ull);
  // An all-zero xorshift state would stay zero forever.
  if (state == 0) state = 1;
  // Discards four outputs before the first draw.
  for (int i = 0; i < 4; ++i) NextState();
}

uint64_t RandomState() { return state; }

void SetRandomState(uint64_t value) { state = value == 0 ? 1 : value; }

int Rand() {
  if (override) return override();
  // Keeps the top 31 bits, so the int is never negative.
  return int(NextState() >> 33);
}

void SetRandomSource(std::function<int()> source) { override = std::move(source); }
void ClearRandomSource() { override = nullptr; }

int ScriptedRandom::Next() {
  int v = 0;
  if (!values_.empty()) v = taken_ < values_.size() ? values_[taken_] : values_.back();
  ++taken_;
  return v;
}
