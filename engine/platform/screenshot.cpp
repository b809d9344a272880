#include "engine/platform/screenshot.h"

#include "engine/data/data.h"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb/stb_image_write.h>

namespace engine {

bool writePng(const std::string& path, int width, int height, const std::vector<std::uint8_t>& rgba, Problems& problems) {
  if (width <= 0 || height <= 0 || rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
    problems.add(path, "", "no pixels to write to the screenshot");
    return false;
  }
  if (!stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4)) {
    problems.add(path, "", "cannot write the screenshot");
    return false;
  }
  return true;
}

}  // namespace engine
