// Screenshot: writes RGBA8 pixels (top row first) to a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

// False, with `error` naming the file, when it cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, std::string& error);

}  // namespace engine
