// Shared by the lasso's two strikers (the held body's trigger and a held prop): who counts as struck,
// and the blow itself.
#pragma once

#include <glm/glm.hpp>

namespace engine {
class Collider;
}

namespace Quorral {

class Enemy;
struct KillCause;

// The enemy on the collider's own node, when that node is on the enemy layer; else none.
Enemy* enemyOnEnemyLayer(engine::Collider& collider);
// Stop, Kill, SetKilledColor, then AddForce(push), in that order, dead or alive; `cause` is noted
// for a living enemy.
void knockDown(Enemy& enemy, const glm::vec3& push, const KillCause& cause);
// The unit vector of v, or zero for a zero vector (never NaN).
glm::vec3 unitOrZero(const glm::vec3& v);

}  // namespace Quorral
