#include "engine/render/light.h"

#include "engine/core/scene.h"

namespace engine {

Environment* Environment::find(Scene& scene) {
  for (Environment* e : scene.findAll<Environment>())
    if (e->isActiveAndEnabled()) return e;
  return nullptr;
}

}  // namespace engine
