// The progress file's parser: never crashes, and what it keeps survives a save and a fresh read.
#include <cstdlib>

#include "engine/store/store_format.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto parsed = engine::store_format::parse(fuzz::text(data, size));
  const auto again = engine::store_format::parse(engine::store_format::format(parsed.values));
  if (!again.problem.empty() || again.values != parsed.values) std::abort();
  return 0;
}
