// The input script reader: never crashes; every action it accepts has one time or one frame, within
// the longest run, and neither goes back from one action to the next.
#include <cmath>
#include <cstdlib>

#include "app/input_script.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  engine::Problems problems;
  auto script = app::InputScript::parse(fuzz::text(data, size), "fuzz.jsonl", problems);
  if (!script) return 0;
  double lastTime = 0;
  long long lastFrame = 1;
  for (const auto& a : script->actions()) {
    if ((a.t < 0) == (a.frame < 1)) std::abort();
    if (a.t >= 0 && (!(a.t <= app::kLatestScriptSecond) || a.t < lastTime)) std::abort();
    if (a.frame >= 1 && (a.frame > app::kLastScriptFrame || a.frame < lastFrame)) std::abort();
    if (a.t >= 0) lastTime = a.t;
    if (a.frame >= 1) lastFrame = a.frame;
  }
  return 0;
}
