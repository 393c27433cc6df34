// Replays that get past the file's checks: the mutator decodes the file,
// changes its header or its updates and codes it again with the right update
// count and checksum, so that the fuzzer explores the rules and the step
// reader rather than the CRC. The bytes then go the way of any replay file.

#include <algorithm>
#include <cstring>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "replay/replay_format.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {

// Updates kept when a file is taken apart: the check stops long before.
constexpr size_t kMostSteps = 20000;

struct Game {
  ReplayHeader header;
  std::vector<ReplayStep> steps;
};

std::optional<Game> TakeApart(std::string_view bytes) {
  std::string problem;
  std::optional<Replay> replay = DecodeReplay(bytes, problem);
  if (!replay) return std::nullopt;
  Game game{replay->header, {}};
  ReplayStepReader reader(replay->steps);
  ReplayStep step;
  while (game.steps.size() < kMostSteps && reader.Next(step)) game.steps.push_back(step);
  return game;
}

std::string PutTogether(Game game) {
  ReplayStepWriter writer;
  for (const ReplayStep& step : game.steps) writer.Append(step);
  std::string steps = writer.Finish();
  game.header.updateCount = writer.updates();
  return EncodeReplay(game.header, steps);
}

// libFuzzer's own byte mutations on a plain value.
template <typename T>
void MutateValue(T& value) {
  uint8_t bytes[sizeof(T) + 8] = {};
  std::memcpy(bytes, &value, sizeof(T));
  LLVMFuzzerMutate(bytes, sizeof(T), sizeof(T));
  std::memcpy(&value, bytes, sizeof(T));
}

// A small move of the pointer, wrapping as the file's deltas do.
void Nudge(int32_t& coordinate, std::minstd_rand& random) {
  coordinate = int32_t(uint32_t(coordinate) + uint32_t(random() % 201) - 100u);
}

void MutateInput(GameInput& input, std::minstd_rand& random) {
  switch (random() % 8) {
    case 0: input.held = uint8_t(random() % 16); break;
    case 1: input.pressed = uint16_t(1u << (random() % 9)); break;
    case 2: input.pressed = 0; break;
    case 3: Nudge(input.pointerX, random); Nudge(input.pointerY, random); break;
    case 4: MutateValue(input.leftX); MutateValue(input.leftY); break;
    case 5: MutateValue(input.rightX); MutateValue(input.rightY); input.stickAims = random() % 2; break;
    case 6: input.helpShown = !input.helpShown; break;
    default: MutateValue(input.pointerX); break;
  }
}

void Mutate(Game& game, std::minstd_rand& random) {
  std::vector<ReplayStep>& steps = game.steps;
  const size_t at = steps.empty() ? 0 : random() % steps.size();
  switch (random() % 10) {
    case 0:
      MutateValue(game.header.generatorState);
      break;
    case 1:
      switch (random() % 4) {
        case 0: game.header.tutorialPage = uint8_t(random() % 9); break;
        case 1: game.header.startFlags = uint8_t(random() % 4); break;
        case 2: MutateValue(game.header.finalScore); break;
        default: MutateValue(game.header.finalChecksum); break;
      }
      break;
    case 2:
      if (!steps.empty()) steps[at].ms = random() % 4 == 0 ? uint32_t(random() % 1001) : uint32_t(random() % 40);
      break;
    case 3:
    case 4:
      if (!steps.empty()) {
        // The change holds for a while, as a held key or a still stick does.
        GameInput changed = steps[at].input;
        MutateInput(changed, random);
        const size_t end = std::min(steps.size(), at + 1 + random() % 200);
        for (size_t i = at; i < end; ++i) steps[i].input = changed;
      }
      break;
    case 5: {
      ReplayStep step = steps.empty() ? ReplayStep{16, {}} : steps[at];
      const size_t count = 1 + random() % 100;
      if (steps.size() + count <= kMostSteps) steps.insert(steps.begin() + long(at), count, step);
      break;
    }
    case 6:
      if (!steps.empty()) {
        const size_t end = std::min(steps.size(), at + 1 + random() % 500);
        steps.erase(steps.begin() + long(at), steps.begin() + long(end));
      }
      break;
    case 7:
      if (!steps.empty()) {
        // A stretch of the game played again later.
        const size_t end = std::min(steps.size(), at + 1 + random() % 300);
        std::vector<ReplayStep> stretch(steps.begin() + long(at), steps.begin() + long(end));
        const size_t to = random() % (steps.size() + 1);
        if (steps.size() + stretch.size() <= kMostSteps)
          steps.insert(steps.begin() + long(to), stretch.begin(), stretch.end());
      }
      break;
    case 8:
      if (!steps.empty()) steps[at].input.pressed = uint16_t(random() % (kPressAll + 1));
      break;
    default:
      if (!steps.empty()) steps.resize(at + 1);
      break;
  }
}

}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed) {
  std::minstd_rand random(seed);
  std::optional<Game> game = TakeApart(FuzzText(data, size));
  // Now and then the bytes themselves, so that the reader's checks are
  // fuzzed too (and a file that does not decode still changes).
  if (!game || random() % 16 == 0) return LLVMFuzzerMutate(data, size, maxSize);
  const int changes = 1 + int(random() % 3);
  for (int i = 0; i < changes; ++i) Mutate(*game, random);
  std::string bytes = PutTogether(*game);
  while (bytes.size() > maxSize && !game->steps.empty()) {
    game->steps.resize(game->steps.size() / 2);
    bytes = PutTogether(*game);
  }
  if (bytes.size() > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
  std::memcpy(data, bytes.data(), bytes.size());
  return bytes.size();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string problem;
  const std::optional<Replay> replay = DecodeReplay(FuzzText(data, size), problem);
  if (replay) CheckReplayBriefly(*replay);
  return 0;
}
