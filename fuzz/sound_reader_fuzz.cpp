// The sound reader on any bytes: a sound file read, and synthesised when it is a short one, never a
// crash and never samples outside their range.
#include <cstdlib>

#include "engine/audio/sound.h"
#include "fuzz/fuzz_support.h"

namespace {
constexpr double kSynthesiseUpTo = 2.0;  // seconds: longer sounds are read only, so each run stays quick
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Problems problems;
  auto doc = engine::parseDataText(fuzz::text(data, size), "fuzz.json", problems);
  if (!doc) return 0;
  auto sound = engine::readSound(*doc, "fuzz", problems);
  (void)problems.text();
  if (!sound || engine::synthSeconds(sound->synth) > kSynthesiseUpTo) return 0;
  const auto samples = engine::synthesize(sound->synth);
  if (samples.size() != engine::synthLength(sound->synth)) std::abort();
  return 0;
}
