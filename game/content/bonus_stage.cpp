#include "game/content/bonus_stage.h"

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/bonus/bonus_game.h"
#include "game/bonus/bonus_shatter.h"
#include "game/content/enemy_template.h"

namespace Quorral::content {

namespace {

constexpr float SCALE = BonusGame::READY_SCALE;
const glm::vec4 kPlatform{0.93f, 0.74f, 0.25f, 1};
const glm::vec4 kPillar{0.62f, 0.56f, 0.52f, 1};
const glm::vec4 kRed{0.86f, 0.16f, 0.14f, 1};
const glm::vec4 kWhite{0.97f, 0.95f, 0.9f, 1};
const glm::vec4 kGold{1.0f, 0.82f, 0.2f, 1};
const glm::vec4 kPost{0.45f, 0.32f, 0.22f, 1};

engine::Node* meshNode(engine::Scene& scene, engine::Node& parent, const std::string& name, engine::MeshData mesh,
                       const glm::vec4& colour, const glm::vec3& at) {
  engine::Node* n = scene.createNode(name, &parent);
  n->setLocalPosition(at);
  n->addComponent<engine::MeshRenderer>(engine::makeMesh(std::move(mesh)), colour);
  return n;
}

// The board faces +Z of its node; its rings are discs stacked toward the thrower.
void buildTarget(engine::Scene& scene, engine::Node& target, const BonusGameDescription& d) {
  const float r = d.targetRadius / SCALE, depth = 0.3f / SCALE;
  const glm::vec4 stripes[] = {kRed, kWhite, kRed, kWhite, kGold};
  for (int i = 0; i < 5; ++i) {
    const float ring = r * (1.0f - 0.19f * static_cast<float>(i));
    engine::Node* disc = meshNode(scene, target, "Ring " + std::to_string(i), engine::cylinderMesh(ring, depth, 40),
                                  stripes[i], {0, 0, depth * 0.12f * static_cast<float>(i)});
    disc->setLocalEulerDegrees({90, 0, 0});
  }
  const float postLength = std::max(d.target.y, 0.0f) / SCALE;
  meshNode(scene, target, "Post", engine::boxMesh({0.25f / SCALE, postLength, 0.25f / SCALE}), kPost,
           {0, -postLength / 2, -depth});
}

}  // namespace

BonusGame* buildBonusStage(engine::Scene& scene, engine::Node& parent, const BonusGameDescription& d,
                           const ParticleEffects& effects, std::shared_ptr<const engine::Controller> enemyController) {
  engine::Node* root = scene.createNode(d.name, &parent);
  auto* bonus = root->addComponent<BonusGame>();
  bonus->endHeightPlatform = d.endHeightPlatform;
  bonus->fadeDuration = d.fadeDuration;

  // The platform: a kinematic slab whose top is the path's end; the character rides it up.
  const float slab = 0.5f;
  engine::Node* platform = scene.createNode(d.name + " Platform", root);
  platform->setPosition(d.platform);
  platform->addComponent<engine::RigidBody>()->setKinematic(true);
  platform->addComponent<engine::BoxCollider>(glm::vec3(d.platformSize, slab, d.platformSize), glm::vec3(0, -slab / 2, 0));
  meshNode(scene, *platform, "Slab", engine::boxMesh({d.platformSize, slab, d.platformSize}), kPlatform, {0, -slab / 2, 0});
  bonus->platformTransform = platform;

  // The bonus enemy waits on a pillar at the raised height.
  const float pillarHeight = std::max(d.enemy.y, 0.2f);
  engine::Node* pillar = scene.createNode(d.name + " Pillar", root);
  pillar->setPosition({d.enemy.x, pillarHeight / 2, d.enemy.z});
  pillar->addComponent<engine::BoxCollider>(glm::vec3(1.2f, pillarHeight, 1.2f));
  pillar->addComponent<engine::MeshRenderer>(engine::makeMesh(engine::boxMesh({1.2f, pillarHeight, 1.2f})), kPillar);
  IdleEnemy* enemy = buildIdleEnemy(scene, root, d.enemyName, d.enemyTuning, std::move(enemyController));
  enemy->node().setPosition(d.enemy);
  enemy->node().lookAt(glm::vec3(d.platform.x, d.enemy.y, d.platform.z));
  bonus->enemy = enemy;

  // The target turns its face toward the platform.
  const glm::vec3 facing(d.platform.x, d.target.y, d.platform.z);
  engine::Node* target = scene.createNode(d.name + " Target", root);
  target->setPosition(d.target);
  target->lookAt(d.target - (facing - d.target));  // -Z away from the thrower: the face (+Z) toward it
  buildTarget(scene, *target, d);
  bonus->targetCollider = target->addComponent<engine::BoxCollider>(
      glm::vec3(2 * d.targetRadius / SCALE, 2 * d.targetRadius / SCALE, 0.3f / SCALE));
  target->setLocalScale(glm::vec3(0));
  target->setActive(false);
  bonus->targetObject = target;

  const glm::vec3 towardThrower = glm::normalize(facing - d.target + glm::vec3(0, 1e-4f, 0));
  engine::Node* magnet = scene.createNode(d.name + " Magnet", root);
  magnet->setPosition(d.target + towardThrower * 0.45f);
  magnet->addComponent<engine::SphereCollider>(d.magnetRadius / SCALE)->setTrigger(true);
  auto* magnit = magnet->addComponent<BonusBodyPartsMagnit>();
  magnit->targetEnemy = enemy;
  magnet->setLocalScale(glm::vec3(0));
  bonus->magnitObject = magnet;

  // The shatter object: gold shards of the bullseye and a shower of sparkles, hidden until the hit.
  engine::Node* shatter = scene.createNode(d.name + " Shatter", root);
  shatter->setPosition(d.target + towardThrower * 0.2f);
  shatter->setRotation(target->rotation());
  for (int i = 0; i < 10; ++i) {
    const float a = glm::radians(36.0f * static_cast<float>(i));
    engine::Node* shard = meshNode(scene, *shatter, "Shard " + std::to_string(i), engine::boxMesh({0.35f, 0.35f, 0.12f}),
                                   i % 2 ? kGold : kRed, glm::vec3(std::cos(a), std::sin(a), 0) * 0.45f);
    shard->addComponent<engine::BoxCollider>(glm::vec3(0.35f, 0.35f, 0.12f));
    shard->setActive(false);
  }
  engine::Node* fx = scene.createNode("Sparkles", shatter);
  fx->addComponent<engine::ParticleSystem>(effects.bonusSparkles);
  fx->setActive(false);
  shatter->addComponent<BonusShatter>()->bonusGame = bonus;

  auto* points = scene.createNode(d.name + " Points", root)->addComponent<BonusPointHandler>();
  points->magnit = magnit;
  points->coinsVariants = d.coinsVariants;
  points->centerAreaTransform = magnet;
  points->magnitShatterObject = shatter;
  points->firstAreaSize = d.firstAreaSize;
  points->secondAreaSize = d.secondAreaSize;
  points->thirdAreaSize = d.thirdAreaSize;
  points->enemyLayerMask = 1u << 9;
  bonus->pointHandler = points;

  engine::Node* missNode = scene.createNode(d.name + " Miss", root);
  missNode->setPosition({d.target.x, 0, d.target.z});
  missNode->addComponent<engine::BoxCollider>(d.missSize)->setTrigger(true);
  auto* miss = missNode->addComponent<BonusMissObjectHandler>();
  miss->targetEnemy = enemy;
  missNode->setActive(false);
  bonus->missObjectHandler = miss;
  return bonus;
}

}  // namespace Quorral::content
