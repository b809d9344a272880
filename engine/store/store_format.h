// The store's text format: one `Key=value` a line, '#' starts a comment line, values are 32-bit
// signed integers. Reading never stops at a bad line: it keeps every good one and names the first fault.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>

namespace engine::store_format {

struct Parsed {
  std::map<std::string, std::int32_t> values;
  std::string problem;  // empty for a clean file; else the first fault, with its line number
};

// The first line of every file we write: how a progress file is recognised.
inline constexpr std::string_view kHeader = "# Quorral saved progress";

bool validKey(std::string_view key);
Parsed parse(std::string_view text);
std::string format(const std::map<std::string, std::int32_t>& values);

}  // namespace engine::store_format
