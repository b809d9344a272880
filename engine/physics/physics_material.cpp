/*
 * Reduces two surfaces' values to one, whichever order they come in.
 */
#include "engine/physics/physics_material.h"

#include <algorithm>

namespace engine {

float combineMaterial(float a, MaterialCombine modeA, float b, MaterialCombine modeB) {
  // Enum order is the priority: Average against Multiply picks Multiply, so 0.6 and 0.5 give 0.3.
  switch (std::max(modeA, modeB)) {
    case MaterialCombine::Average: return (a + b) * 0.5f;
    case MaterialCombine::Minimum: return std::min(a, b);
    case MaterialCombine::Multiply: return a * b;
    case MaterialCombine::Maximum: return std::max(a, b);
  }
  return (a + b) * 0.5f;
}

}  // namespace engine
