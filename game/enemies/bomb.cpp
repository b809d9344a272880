#include "game/enemies/bomb.h"

#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "game/enemies/enemy.h"
#include "game/enemies/knock_down.h"
#include "game/enemies/player_side.h"

namespace Quorral {

namespace {
constexpr float SETTING_OFF_SPEED = 3.0f;  // world units per second; more than this sets it off
}

void Bomb::onContactBegin(const engine::Collision& collision) {
  if (!collision.otherRigidbody) return;  // still scenery never sets a bomb off
  if (glm::length(collision.relativeVelocity) <= SETTING_OFF_SPEED) return;
  if (((damageLayerMask >> collision.otherNode().layer()) & 1u) == 0) return;
  Activate();
}

void Bomb::Activate() {
  if (activated) return;
  activated = true;
  const glm::vec3 centre = node().position();
  std::vector<Enemy*> struck;
  for (engine::Collider* collider : engine().system<engine::PhysicsWorld>().overlapSphere(centre, explodeRange)) {
    engine::Node& n = collider->node();
    if (n.destroyPending()) continue;  // leaving the scene this frame: nothing to knock down
    if (auto* enemy = n.getComponent<Enemy>()) {
      const glm::vec3 offset = enemy->node().position() - centre;
      if (describe(enemy->Kind()).boss) {
        enemy->NoteKillCause({KillCause::Kind::Bomb, &node(), 0.0f});
        enemy->Kill();
      } else {
        knockDown(*enemy, unitOrZero(offset) * explodeForce * GetMultiplyOfDistance(glm::length(offset)),
                  {KillCause::Kind::Bomb, &node(), 0});
      }
      struck.push_back(enemy);
    }
    if (auto* prop = n.getComponent<LooseProp>()) {
      const glm::vec3 offset = prop->node().position() - centre;
      if (auto* body = n.getComponent<engine::RigidBody>())
        body->addForce(unitOrZero(offset) * explodeForce * GetMultiplyOfDistance(glm::length(offset)),
                       engine::ForceMode::Impulse);
    }
    if (auto* other = n.getComponent<Bomb>(); other && other != this) other->Activate();
  }
  if (particleSystemContainer.present()) {
    particleSystemContainer->setParent(node().parent());
    for (auto& mark : particleSystemContainer->children())  // what shows only after the blast: the scorch
      if (!mark->activeSelf()) mark->setActive(true);
    // The flash, ring and debris play together with the main effect.
    for (auto* fx : particleSystemContainer->getComponentsInChildren<engine::ParticleSystem>())
      if (!fx->isPlaying()) fx->play();
  }
  if (particleSystem.present() && !particleSystem->isPlaying()) particleSystem->play();
  OnExploded.raise(struck);
  scene().destroy(&node());
}

}  // namespace Quorral
