#include "game/content/character_template.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/physics/physics.h"
#include "engine/render/primitives.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/trail_renderer.h"
#include "game/base/constants.h"
#include "game/content/hero_figure.h"
#include "game/player/character.h"
#include "game/player/input_handler.h"
#include "game/player/lasso.h"
#include "game/player/lasso_destroyer.h"
#include "game/player/lasso_receiver.h"

namespace Quorral {

namespace content {

namespace {

constexpr int kRopeSides = 6;
constexpr int kBodyToHandRings = 3;
constexpr int kHandToLoopRings = 12;
constexpr int kLoopSegments = 32;

glm::vec3 ropeRest(int bone) { return glm::vec3(0, 0, -static_cast<float>(bone < 3 ? bone : 2)); }

// A tube between two rope bones; each ring blends from the first bone to the second along its length.
void addTube(engine::MeshData& m, int boneA, int boneB, int rings, float radius) {
  auto first = static_cast<std::uint32_t>(m.positions.size());
  glm::vec3 a = ropeRest(boneA), b = ropeRest(boneB);
  for (int r = 0; r <= rings; ++r) {
    float t = static_cast<float>(r) / static_cast<float>(rings);
    glm::vec3 centre = glm::mix(a, b, t);
    for (int s = 0; s < kRopeSides; ++s) {
      float angle = glm::two_pi<float>() * static_cast<float>(s) / kRopeSides;
      glm::vec3 radial(std::cos(angle), std::sin(angle), 0.0f);
      m.positions.push_back(centre + radial * radius);
      m.normals.push_back(radial);
      m.boneIndices.push_back({static_cast<std::uint8_t>(boneA), static_cast<std::uint8_t>(boneB), 0, 0});
      m.boneWeights.push_back(glm::vec4(1.0f - t, t, 0.0f, 0.0f));
    }
  }
  for (int r = 0; r < rings; ++r) {
    for (int s = 0; s < kRopeSides; ++s) {
      auto at = [&](int ring, int side) {
        return first + static_cast<std::uint32_t>(ring * kRopeSides + (side % kRopeSides));
      };
      std::uint32_t i0 = at(r, s), i1 = at(r, s + 1), i2 = at(r + 1, s + 1), i3 = at(r + 1, s);
      m.indices.insert(m.indices.end(), {i0, i2, i1, i0, i3, i2});
    }
  }
}

}  // namespace

engine::MeshData lassoRopeMesh(float ropeRadius, float loopRadius, float loopThickness, float loopTiltDegrees) {
  engine::MeshData m;
  addTube(m, 0, 1, kBodyToHandRings, ropeRadius);
  addTube(m, 1, 2, kHandToLoopRings, ropeRadius);

  // The loop lies ahead of the loop end, all on bone 3, so that bone's scale opens and closes it. Its
  // far side is raised by the tilt: seen from behind and above, a flat ring shrinks to a sliver.
  engine::MeshData ring = engine::ringMesh(loopRadius, loopThickness > 0 ? loopThickness : ropeRadius, kLoopSegments,
                                           kRopeSides);
  auto first = static_cast<std::uint32_t>(m.positions.size());
  const glm::mat4 tilt = glm::rotate(glm::mat4(1), glm::radians(loopTiltDegrees), glm::vec3(1, 0, 0));
  const glm::vec3 centre(0, 0, -loopRadius);
  for (std::size_t i = 0; i < ring.positions.size(); ++i) {
    m.positions.push_back(ropeRest(3) + glm::vec3(tilt * glm::vec4(ring.positions[i] + centre, 1)));
    m.normals.push_back(glm::vec3(tilt * glm::vec4(ring.normals[i], 0)));
    m.boneIndices.push_back({3, 0, 0, 0});
    m.boneWeights.push_back(glm::vec4(1, 0, 0, 0));
  }
  for (auto index : ring.indices) m.indices.push_back(first + index);

  for (int bone = 0; bone < 4; ++bone) m.bindPoses.push_back(glm::translate(glm::mat4(1.0f), -ropeRest(bone)));
  return m;
}

}  // namespace content

namespace {

engine::Node* child(engine::Node& parent, const std::string& name, const glm::vec3& at = glm::vec3(0)) {
  engine::Node* n = parent.scene().createNode(name, &parent);
  n->setLocalPosition(at);
  return n;
}

// A kinematic body moved by the lasso, on the lasso triggers' layer (which meets only enemies and
// loose props, see data/physics_layers.json).
void addKinematicBody(engine::Node& node, int layer) {
  node.setLayer(layer);
  auto* body = node.addComponent<engine::RigidBody>();
  body->setKinematic(true);
  body->setUseGravity(false);
}

// The same with a trigger sphere.
engine::Collider* addTriggerBody(engine::Node& node, int layer, float radius) {
  addKinematicBody(node, layer);
  auto* sphere = node.addComponent<engine::SphereCollider>(radius);
  sphere->setTrigger(true);
  return sphere;
}

Lasso* buildLasso(engine::Node& root, engine::Node& body, engine::Node& hand,
                  const content::CharacterArchetype& archetype) {
  const content::LassoArchetype& tuning = archetype.lasso;
  engine::Node* node = child(root, "Lasso");
  auto* lasso = node->addComponent<Lasso>();

  engine::Node* first = child(*node, "FirstLassoBone");
  engine::Node* second = child(*node, "SecondLassoBone");
  engine::Node* third = child(*node, "ThirdLassoBone");
  engine::Node* four = child(*third, "FourLassoBone");
  four->setLocalScale(glm::vec3(0));
  auto* rope = child(*node, "Rope")->addComponent<engine::SkinnedMeshRenderer>(
      engine::makeMesh(content::lassoRopeMesh(tuning.ropeRadius, tuning.loopRadius, tuning.loopThickness, tuning.loopTilt)),
      tuning.ropeColour);
  rope->setBones({first, second, third, four});
  rope->castShadows = false;

  glm::vec3 pivot(0, tuning.swingHeight, 0);
  engine::Node* rotator = child(*node, "Rotator", pivot);
  engine::Node* swingPoint = child(*rotator, "FirstLassoPoint", glm::vec3(0, 0, -tuning.swingRadius));
  engine::Node* rotatorThrow = child(*node, "RotatorThrow", pivot);
  rotatorThrow->setLocalEulerDegrees(tuning.rotatorThrow);
  engine::Node* rotatorAttraction = child(*node, "RotatorAttraction", pivot);
  rotatorAttraction->setLocalEulerDegrees(tuning.rotatorAttraction);
  engine::Node* temp = child(*node, "Temp");

  // The loop object carries the catching volume (swept by the lasso along the loop's path), the joint
  // that holds the caught body and the trail.
  engine::Node* loop = child(*node, "LoopObject");
  loop->setPosition(hand.position());
  addKinematicBody(*loop, tuning.triggerLayer);
  // The loop drags the caught body after it instead of carrying it at its own speed: carried at the
  // swing's 15 m/s round a 1.4 m circle, a ragdoll's joints came 40 cm apart.
  loop->getComponent<engine::RigidBody>()->setMovesByJumps(true);
  auto* receiver = loop->addComponent<LassoReceiver>();
  receiver->availableLayers = tuning.availableLayers;
  receiver->radius = tuning.receiverRadius;
  // The caught body's own origin is held on the loop: it comes in with the loop instead of hanging
  // on a lever as long as the loop had already flown on when the joint was made.
  auto* joint = loop->addComponent<engine::ConfigurableJoint>();
  joint->setAutoConfigureConnectedAnchor(false);
  joint->setConnectedAnchor(glm::vec3(0));
  auto* trail = loop->addComponent<engine::TrailRenderer>();
  trail->time = tuning.trailTime;
  trail->startWidth = tuning.trailWidth;
  trail->startColor = tuning.trailColour;
  trail->endColor = glm::vec4(glm::vec3(tuning.trailColour), 0.0f);
  trail->emitting = false;

  // The knock-down trigger rides with the loop, around the held body; a body of its own keeps its
  // overlaps apart from the catching trigger's.
  engine::Node* destroyerNode = child(*loop, "LassoDestroyer");
  engine::Collider* destroyerCollider = addTriggerBody(*destroyerNode, tuning.triggerLayer, tuning.destroyerRadius);
  destroyerCollider->setEnabled(false);
  auto* destroyer = destroyerNode->addComponent<LassoDestroyer>();
  destroyer->collider = destroyerCollider;

  lasso->lassoReceiver = receiver;
  lasso->joint = joint;
  lasso->firstLassoBone = first;
  lasso->secondLassoBone = second;
  lasso->thirdLassoBone = third;
  lasso->fourLassoBone = four;
  lasso->bodyTransform = &body;
  lasso->handTransform = &hand;
  lasso->rotatorTransform = rotator;
  lasso->rotatorThrowTransform = rotatorThrow;
  lasso->rotatorAttractionTransform = rotatorAttraction;
  lasso->firstLassoPointTransform = swingPoint;
  lasso->secondLassoObjectTransform = loop;
  lasso->tempTransform = temp;
  lasso->lassoDestroyer = destroyer;
  lasso->trailRenderer = trail;
  lasso->tuning = tuning.tuning;

  // Rope bones start where the lasso will put them, so the first drawn frame is already right.
  first->setPosition(body.position());
  second->setPosition(hand.position());
  third->setPosition(hand.position());
  return lasso;
}

}  // namespace

Character* buildCharacter(engine::Node& parent, const content::CharacterArchetype& archetype, const std::string& name) {
  engine::Node* root = parent.scene().createNode(name, &parent);
  root->setLayer(Constants::LayersIds::CHARACTER_ID);
  auto* character = root->addComponent<Character>();
  root->addComponent<InputHandler>();
  auto* body = root->addComponent<engine::RigidBody>();
  body->setKinematic(true);
  body->setUseGravity(false);
  root->addComponent<engine::CapsuleCollider>(archetype.bodyRadius, archetype.bodyHeight, 1,
                                              glm::vec3(0, archetype.bodyHeight * 0.5f, 0));

  content::HeroFigure figure = content::buildHeroFigure(*root, archetype);
  Lasso* lasso = buildLasso(*root, *figure.body, *figure.hand, archetype);

  character->animator = figure.animator;
  character->lasso = lasso;
  character->targetForEnemies = child(*root, "TargetForEnemies", archetype.targetForEnemies);
  character->targetForCamera = child(*root, "TargetForCamera", archetype.targetForCamera);
  character->runningSpeed = archetype.runningSpeed;
  character->walkingSpeed = archetype.walkingSpeed;
  character->fadingSpeed = archetype.fadingSpeed;
  return character;
}

}  // namespace Quorral
