#include "match/random.h"

// xorshift-multiply generator: fast, well distributed, identical on every
// platform so that seeded games replay the same.
uint64_t Random::NextState() {
  state_ ^= state_ >> 12;
  state_ ^= state_ << 25;
  state_ ^= state_ >> 27;
  return state_ * 0x2545F4914F6CDD1Dull;
}

void Random::Seed(uint32_t seed) {
  state_ = 0x9E3779B97F4A7C15ull ^ (uint64_t(seed) * 0xBF58476D1CE4E5B9ull);
  if (state_ == 0) state_ = 1;
  for (int i = 0; i < 4; ++i) NextState();
}

int Random::Next() {
  if (source_) return source_();
  return int(NextState() >> 33);
}

int ScriptedRandom::Next() {
  int v = 0;
  if (!values_.empty()) v = taken_ < values_.size() ? values_[taken_] : values_.back();
  ++taken_;
  return v;
}
