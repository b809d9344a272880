#include "game/bonus/bonus_shatter.h"

#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"
#include "game/base/constants.h"
#include "game/bonus/bonus_game.h"

namespace Quorral {

void BonusShatter::start() {
  if (bonusGame) bonusGame->OnHitting.subscribe(this, &BonusShatter::BonusGame_OnHitting);
}

void BonusShatter::onDestroy() {
  if (bonusGame) bonusGame->OnHitting.unsubscribe(this, &BonusShatter::BonusGame_OnHitting);
}

void BonusShatter::BonusGame_OnHitting(int) {
  if (burst) return;
  burst = true;
  if (bonusGame) bonusGame->OnHitting.unsubscribe(this, &BonusShatter::BonusGame_OnHitting);
  const glm::vec3 centre = node().position();
  for (std::size_t i = 0; i < node().childCount(); ++i) {
    engine::Node& shard = *node().child(i);
    shard.setActive(true);
    if (shard.getComponent<engine::ParticleSystem>()) continue;  // plays as it starts
    // Shards fly clear of the characters and tumble onto the ground.
    shard.setLayer(Constants::LayersIds::IGNORE_CHARACTERS_ID);
    auto* body = shard.addComponent<engine::RigidBody>();
    body->setMass(0.5f);
    glm::vec3 out = shard.position() - centre;
    out = glm::dot(out, out) > 1e-6f ? glm::normalize(out) : glm::vec3(0, 1, 0);
    body->setVelocity(out * burstSpeed + glm::vec3(0, burstSpeed * 0.4f, 0));
    body->setAngularVelocity(glm::vec3(out.z, out.x, out.y) * 8.0f);
  }
}

}  // namespace Quorral
