// Screenshot: writes RGBA8 pixels (top row first) to a PNG file.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

class Problems;

// False, with the problem added, when it cannot be written.
bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, Problems& problems);

}  // namespace engine
