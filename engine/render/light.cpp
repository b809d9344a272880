#include "engine/render/light.h"

#include "engine/core/scene.h"
#include "engine/render/render_registry.h"

namespace engine {

Environment* Environment::find(Scene& scene) {
  Environment* found = nullptr;
  if (auto* registry = scene.engine().findSystem<RenderRegistry>())
    registry->environments.forEach([&](Environment* e) {
      if (!found && e->isActiveAndEnabled()) found = e;
    });
  return found;
}

}  // namespace engine
