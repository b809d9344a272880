#include "game/content/enemy_template.h"

#include "engine/anim/animator.h"
#include "engine/anim/humanoid.h"
#include "engine/anim/ragdoll.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "engine/ui/ui.h"
#include "game/base/constants.h"
#include "game/content/figure_looks.h"
#include "game/content/hazard_template.h"
#include "game/enemies/boss_static_enemy_health_indicator.h"
#include "game/feedback/shot_cues.h"

namespace Quorral::content {

namespace {

constexpr float HEALTH_BAR_HEIGHT = 0.22f;  // metres from the boss's head to its bar's middle

// Passed between the build steps by value or reference and dropped at the end; the nodes it points
// to stay in the scene.
struct Built {
  engine::Humanoid figure;
  engine::RagdollRig rig;
  FigureProps props;
};

// The rigged figure every kind stands on: looks, animator, ragdoll on the enemy layer.
Built buildFigure(engine::Scene& scene, engine::Node* parent, const std::string& name, const EnemyArchetype& archetype,
                  FigureKind kind, const ControllerPtr& controller) {
  // The archetype then replaces the kind's own height, bulk and colour, so of what figureShape
  // sets only headScale survives, such as the boss's 0.9. Changing the sizes or colours there does
  // not alter enemies built here.
  engine::HumanoidShape shape = figureShape(kind);
  shape.height = archetype.height;
  shape.bulk = archetype.bulk;
  shape.colour = archetype.colour;
  Built b;
  b.figure = engine::buildHumanoid(scene, parent, name, shape);
  // Props are sized from the shape stored in the figure, so they follow the archetype's height
  // rather than the kind's default.
  b.props = addFigureProps(b.figure, kind);
  auto* animator = b.figure.root->addComponent<engine::Animator>();
  // The animator is added even without a controller, because buildRagdoll below takes it either
  // way.
  if (controller) animator->setup(controller, b.figure.skeleton);
  engine::RagdollConfig config;
  config.mass = archetype.mass;
  config.layer = Constants::LayersIds::ENEMY_ID;
  b.rig = engine::buildRagdoll(b.figure, animator, config);
  return b;
}

// The moving kinds' touch: a trigger a little wider than the living capsule, riding on its body.
void addTouchTrigger(engine::Node& root, float radius, float height) {
  engine::Node* touch = root.scene().createNode("Touch", &root);
  touch->setLayer(Constants::LayersIds::ENEMY_ID);
  // The root's origin is at the feet, so the centre is raised by half the height: 0.9 for a 1.8
  // figure.
  touch->addComponent<engine::CapsuleCollider>(radius, height, 1, glm::vec3(0, height / 2, 0))->setTrigger(true);
}

// Kind must have the walking and attack fields of both moving enemies. The chaser's targetingSpeed
// is not among the shared ones, so its builder sets it after this returns.
template <class Kind>
Kind* addMover(Built& b, const MoverArchetype& a) {
  auto* enemy = b.figure.root->addComponent<Kind>();
  enemy->damageLayers = a.figure.damageLayers;
  enemy->characterLayer = a.characterLayer;
  enemy->runningSpeed = a.runningSpeed;
  enemy->walkingSpeed = a.walkingSpeed;
  enemy->attackRange = a.attackRange;
  enemy->attackRate = a.attackRate;
  enemy->wire(b.rig, a.figure.killedColor);
  addTouchTrigger(*b.figure.root, a.touchRadius, a.figure.height);
  return enemy;
}

engine::Node* glowingPart(engine::Node& parent, const char* name, engine::MeshData mesh, const glm::vec4& colour) {
  engine::Node* n = parent.scene().createNode(name, &parent);
  auto* r = n->addComponent<engine::MeshRenderer>(engine::makeMesh(std::move(mesh)), colour);
  r->material().emission = 1;
  r->castShadows = false;
  n->setActive(false);
  return n;
}

// The cues beside the warning sign (game/feedback/shot_cues.h): the sign kept readable, its countdown
// ring, the aim line and the muzzle's flash.
void addShotCues(ShootingEnemy& enemy, const WarningSign& sign, const GunnerArchetype& a, engine::Node& muzzle) {
  auto* cues = enemy.node().addComponent<ShotCues>();
  cues->shooter = &enemy;
  cues->face = sign.face;
  cues->faceHeight = sign.height;
  for (engine::Node* mark : sign.ring) cues->ring.push_back(mark);
  cues->signPixels = a.signPixels;
  cues->aimLineWidth = a.aimLineWidth;
  cues->aimLine = glowingPart(enemy.node(), "Aim Line", engine::boxMesh(glm::vec3(1)), {0.95f, 0.12f, 0.08f, 0.4f});
  cues->muzzleFlash = glowingPart(muzzle, "Muzzle Flash", engine::sphereMesh(0.5f, 12, 8), {1.0f, 0.95f, 0.6f, 1});
}

// `foot`: the warning sign's height over the head.
template <class Kind>
Kind* addGunner(Built& b, const GunnerArchetype& a, const BulletArchetype& bullet, const ParticleEffects& effects, float foot) {
  auto* enemy = b.figure.root->addComponent<Kind>();
  enemy->targetingSpeed = a.targetingSpeed;
  enemy->timeBetweenShooting = a.timeBetweenShooting;
  enemy->shootForce = a.shootForce;
  enemy->shootDeviation = a.shootDeviation;
  enemy->bulletPrefab = bulletTemplate(bullet);
  enemy->bulletSpawnPoint = b.props.muzzle;
  enemy->shootParticleSystem = b.props.muzzle->addComponent<engine::ParticleSystem>(effects.muzzleFlash);
  const WarningSign sign = addWarningSign(b.figure, foot);
  enemy->dangerPanelContainer = sign.container;
  addShotCues(*enemy, sign, a, *b.props.muzzle);
  enemy->wire(b.rig, a.figure.killedColor);
  enemy->damageLayers = a.figure.damageLayers;
  return enemy;
}

// The boss's bar: a world-space canvas over its head, a dark frame and a red fill, hidden until the boss
// is armed or first struck.
BossStaticEnemyHealthIndicator* addHealthBar(engine::Humanoid& figure) {
  engine::Scene& scene = figure.root->scene();
  engine::Canvas* canvas = engine::createCanvas(scene, "Health Bar", {.mode = engine::CanvasMode::World}, figure.root);
  engine::Node& bar = canvas->node();
  canvas->getComponent<engine::RectTransform>()->setSizeDelta({220, 36});
  bar.setLocalScale(glm::vec3(0.0075f));  // 1.65 m across
  bar.setLocalPosition({0, figure.shape.height + HEALTH_BAR_HEIGHT, 0});
  auto& sprites = scene.engine().system<engine::UiSystem>().sprites();
  auto* frame = engine::createUiNode(bar, "Frame", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {0, 0}});
  frame->node().addComponent<engine::Image>(sprites.bar, glm::vec4(0.12f, 0.1f, 0.14f, 0.9f));
  auto* fill = engine::createUiNode(bar, "Fill", {.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-10, -10}});
  auto* image = fill->node().addComponent<engine::Image>(sprites.bar, glm::vec4(0.95f, 0.18f, 0.15f, 1));
  image->type = engine::ImageType::Filled;
  image->fillMethod = engine::FillMethod::Horizontal;
  auto* group = bar.addComponent<engine::CanvasGroup>();
  group->set(0.0f, false);
  auto* indicator = bar.addComponent<BossStaticEnemyHealthIndicator>();
  indicator->canvasGroup = group;
  indicator->canvas = canvas;
  indicator->fillingImage = image;
  return indicator;
}

}  // namespace

IdleEnemy* buildIdleEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                          const EnemyArchetype& archetype, ControllerPtr controller) {
  Built b = buildFigure(scene, parent, name, archetype, FigureKind::Enemy, controller);
  // Unlike the moving kinds, this one gets no touch trigger.
  auto* enemy = b.figure.root->addComponent<IdleEnemy>();
  enemy->damageLayers = archetype.damageLayers;
  enemy->wire(b.rig, archetype.killedColor);
  return enemy;
}

MovingEnemy* buildMovingEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                              const MoverArchetype& archetype, ControllerPtr controller) {
  Built b = buildFigure(scene, parent, name, archetype.figure, FigureKind::Walker, controller);
  return addMover<MovingEnemy>(b, archetype);
}

TargetingMovingEnemy* buildTargetingMovingEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                                                const MoverArchetype& archetype, ControllerPtr controller) {
  Built b = buildFigure(scene, parent, name, archetype.figure, FigureKind::Chaser, controller);
  auto* enemy = addMover<TargetingMovingEnemy>(b, archetype);
  enemy->targetingSpeed = archetype.targetingSpeed;
  // It runs at the speed it gives its body: friction on the ground would only hold it back.
  engine::PhysicsMaterial runs;
  runs.dynamicFriction = runs.staticFriction = 0;
  runs.frictionCombine = engine::MaterialCombine::Minimum;
  b.rig.mainCollider->setMaterial(runs);
  return enemy;
}

StaticEnemy* buildStaticEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                              const GunnerArchetype& archetype, const BulletArchetype& bullet,
                              const ParticleEffects& effects, ControllerPtr controller) {
  Built b = buildFigure(scene, parent, name, archetype.figure, FigureKind::Gunner, controller);
  return addGunner<StaticEnemy>(b, archetype, bullet, effects, 0.12f * archetype.figure.height / 1.8f);
}

BossStaticEnemy* buildBossStaticEnemy(engine::Scene& scene, engine::Node* parent, const std::string& name,
                                      const GunnerArchetype& archetype, const BulletArchetype& bullet,
                                      const ParticleEffects& effects, ControllerPtr controller) {
  Built b = buildFigure(scene, parent, name, archetype.figure, FigureKind::Boss, controller);
  // The warning sign stands above the bar, never through it.
  auto* boss = addGunner<BossStaticEnemy>(b, archetype, bullet, effects, HEALTH_BAR_HEIGHT + 0.2f);
  boss->health = archetype.health;
  boss->healthIndicator = addHealthBar(b.figure);
  return boss;
}

}  // namespace Quorral::content
