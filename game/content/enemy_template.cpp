#include "game/content/enemy_template.h"

#include "engine/anim/animator.h"
#include "engine/anim/humanoid.h"
#include "engine/anim/ragdoll.h"
#include "game/flow/constants.h"

namespace Quorral::content {

IdleEnemy* buildIdleEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                          const EnemyArchetype& archetype, std::shared_ptr<const engine::Controller> controller) {
  engine::HumanoidShape shape;
  shape.height = archetype.height;
  shape.bulk = archetype.bulk;
  shape.colour = archetype.colour;
  engine::Humanoid figure = engine::buildHumanoid(scene, parent, name, shape);

  auto* animator = figure.root->addComponent<engine::Animator>();
  if (controller) animator->setup(std::move(controller), figure.skeleton);

  engine::RagdollConfig config;
  config.mass = archetype.mass;
  config.layer = Constants::LayersIds::ENEMY_ID;
  engine::RagdollRig rig = engine::buildRagdoll(figure, animator, config);

  auto* enemy = figure.root->addComponent<IdleEnemy>();
  enemy->damageLayers = archetype.damageLayers;
  enemy->wire(rig, archetype.killedColor);
  return enemy;
}

}  // namespace Quorral::content
