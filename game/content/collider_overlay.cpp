#include "game/content/collider_overlay.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/quaternion.hpp>
#include <vector>

#include "engine/physics/physics.h"
#include "engine/render/debug_draw.h"
#include "game/base/constants.h"
#include "game/player/lasso.h"
#include "game/player/lasso_receiver.h"

namespace Quorral::content {

namespace {

glm::vec4 colourOf(const engine::Collider& c) {
  if (c.isTrigger()) return {0, 1, 1, 1};
  switch (c.node().layer()) {
    case Constants::LayersIds::ENEMY_ID: return {1, 0.2f, 0.2f, 1};
    case Constants::LayersIds::DYNAMIC_OBJECT_ID: return {1, 0.6f, 0, 1};
    case Constants::LayersIds::IGNORE_CHARACTERS_ID: return {0.6f, 0.6f, 0.6f, 1};
    case Constants::LayersIds::CHARACTER_ID: return {0.3f, 0.5f, 1, 1};
    default: return {0.2f, 1, 0.3f, 1};
  }
}

}  // namespace

void drawColliders(engine::Scene& scene, engine::DebugDraw& dbg) {
  std::vector<engine::ColliderShape> shapes;
  for (engine::Collider* c : scene.findAll<engine::Collider>()) {
    if (!c->isActiveAndEnabled()) continue;
    const glm::vec4 colour = colourOf(*c);
    const glm::mat4 world = c->node().worldMatrix();
    shapes.clear();
    c->shapes(shapes);
    for (const auto& shape : shapes) {
      const glm::mat4 at = world * glm::translate(glm::mat4(1), shape.center) * glm::mat4_cast(shape.rotation);
      const glm::vec3 centre(at[3]);
      if (shape.kind == engine::ColliderShape::Kind::Box) {
        dbg.wireCube(at, shape.size, colour);
      } else if (shape.kind == engine::ColliderShape::Kind::Sphere) {
        dbg.wireSphere(centre, shape.radius, colour);
      } else {
        glm::vec3 axis(0);
        axis[shape.direction] = std::max(0.0f, shape.height * 0.5f - shape.radius);
        const glm::vec3 half(at * glm::vec4(axis, 0));
        dbg.wireSphere(centre + half, shape.radius, colour);
        dbg.wireSphere(centre - half, shape.radius, colour);
        dbg.line(centre - half, centre + half, colour);
      }
    }
  }
}

void drawLassoAim(const Lasso& lasso, engine::DebugDraw& dbg) {
  const glm::vec4 aim{1, 1, 0, 1};
  dbg.wireSphere(lasso.HitPoint(), 0.15f, aim);
  if (lasso.Throwing() && lasso.lassoReceiver && lasso.handTransform) {
    dbg.line(lasso.handTransform->position(), lasso.TargetPosition(), aim);
    dbg.wireSphere(lasso.lassoReceiver->node().position(), lasso.lassoReceiver->radius, {0, 1, 1, 1});
  }
}

}  // namespace Quorral::content
