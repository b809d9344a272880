#include "engine/render/render_constants.h"

namespace engine::render {

std::string shaderDefines() {
  std::string out;
  auto define = [&out](const char* name, int value) { out += "#define " + std::string(name) + " " + std::to_string(value) + "\n"; };
  define("SHADOW_MAP_SIZE", SHADOW_MAP_SIZE);
  define("MAX_BONES", MAX_BONES);
  define("ATTR_POSITION", attribute::POSITION);
  define("ATTR_NORMAL", attribute::NORMAL);
  define("ATTR_BONES", attribute::BONES);
  define("ATTR_WEIGHTS", attribute::WEIGHTS);
  define("ATTR_MODEL", attribute::MODEL);
  define("ATTR_NORMAL_MATRIX", attribute::NORMAL_MATRIX);
  define("ATTR_COLOR", attribute::COLOR);
  define("ATTR_MATERIAL", attribute::MATERIAL);
  define("ATTR_TINT", attribute::TINT);
  return out;
}

}  // namespace engine::render
