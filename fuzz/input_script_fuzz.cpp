// The input script reader: never crashes; every action it accepts has a time or a frame.
#include <cmath>
#include <cstdlib>

#include "app/input_script.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string error;
  auto script = app::InputScript::parse(fuzz::text(data, size), "fuzz.jsonl", error);
  if (!script) return 0;
  for (const auto& a : script->actions())
    if ((a.t < 0 && a.frame < 1) || !std::isfinite(a.t)) std::abort();
  return 0;
}
