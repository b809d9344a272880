#include "game/enemies/idle_enemy.h"

namespace Quorral {

void IdleEnemy::Setup(engine::Node*) {}

void IdleEnemy::Kill() { StandardDeath(); }

void IdleEnemy::AddForce(const glm::vec3& direction) { VelocityPush(direction); }

void IdleEnemy::update() { SettleRule(); }

void IdleEnemy::onContactBegin(const engine::Collision& collision) { ImpactRule(collision, damageLayers); }

}  // namespace Quorral
