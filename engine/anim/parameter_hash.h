// Parameter ids: animator parameters are addressed by a hash of their name, computed once (when a
// component starts) and never per frame. The hash is 32-bit FNV-1a, so an id is the same on every run,
// build and platform and can be written down in tests and traces.
#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

using ParameterId = std::int32_t;

constexpr ParameterId parameterId(std::string_view name) {
  std::uint32_t h = 2166136261u;
  for (char c : name) {
    h ^= static_cast<std::uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<ParameterId>(h);
}

}  // namespace engine
