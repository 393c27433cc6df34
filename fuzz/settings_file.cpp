// The settings file: read, written back, read again. The second reading must
// give what the first gave, and a file written with changed values must read
// back as those values.

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "settings/settings_format.h"

namespace {

bool Same(const Settings& a, const Settings& b) {
  return a.volume == b.volume && a.muted == b.muted && a.shake == b.shake;
}

Settings Read(std::string_view text) {
  Settings values;
  std::vector<std::string> problems;
  ParseSettings(text, values, problems);
  return values;
}

void Expect(bool holds, const char* what) {
  if (holds) return;
  std::fprintf(stderr, "settings round trip: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text = FuzzText(data, size);
  const Settings first = Read(text);
  if (!IsSettingsText(text)) return 0;  // never written over
  const std::string saved = RenderSettings(text, first);
  Expect(Same(Read(saved), first), "the file read back differs from the first reading");
  Expect(RenderSettings(saved, first) == saved, "writing the same values again changes the file");

  // The player changes every value; the file keeps the change.
  Settings changed;
  changed.volume = (first.volume + 50) % 101;
  changed.muted = !first.muted;
  changed.shake = first.shake == ShakeLevel::Off ? ShakeLevel::Half : ShakeLevel::Off;
  Expect(Same(Read(RenderSettings(text, changed)), changed), "a changed value does not read back");
  return 0;
}
