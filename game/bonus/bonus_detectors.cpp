#include "game/bonus/bonus_detectors.h"

#include "engine/physics/physics.h"

namespace Quorral {

Enemy* ownerEnemy(engine::Collider& collider) { return collider.node().getComponentInParent<Enemy>(); }

namespace {
bool touchedBy(engine::Collider& other, const engine::Ref<Enemy>& target) { return ownerEnemy(other) == target.get(); }
}  // namespace

void BonusBodyPartsMagnit::onTriggerBegin(engine::Collider& other) {
  if (destroyPending() || node().destroyPending() || !touchedBy(other, targetEnemy)) return;
  OnHitting.raise();
  scene().destroy(&node());
}

void BonusMissObjectHandler::onTriggerBegin(engine::Collider& other) {
  if (stopped || destroyPending() || node().destroyPending() || !touchedBy(other, targetEnemy)) return;
  OnMissed.raise();
  scene().destroy(&node());
}

}  // namespace Quorral
