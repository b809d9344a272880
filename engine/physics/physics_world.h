// PhysicsWorld: the engine's physics service (one per engine, for the running scene). It steps the
// simulation in the engine's FixedStep phase with the engine's fixed step (0.02 s x time scale),
// keeps nodes and bodies in step, and after each step calls, on every component of the nodes
// involved, onContactBegin() for solid contacts that began and onTriggerBegin() for trigger overlaps
// that began.
//
//   auto& physics = engine.system<engine::PhysicsWorld>();
//   physics.setLayersCollide(9, 14, false);
//   engine::RaycastHit hit;
//   if (physics.raycast(origin, dir, 100, engine::layerBit(9), hit)) ...
//   for (engine::Collider* c : physics.overlapSphere(centre, 3)) ...
//   for (auto& h : physics.sphereCastAll(from, to, 0.7f, engine::layerBit(9))) ...  // nearest first
//
// A pair of colliders reports "begin" once, in the first step in which the solver pushes them apart
// (or they overlap); it reports again only after every contact point between them has gone. Who is
// told: the components of the collider's node and, when different, of its attached body's node.
// Events of one step are delivered in a stable order (by the colliders' creation order). Callbacks
// may destroy, re-layer, re-parent, disable or reconfigure anything: it takes effect at the next step.
#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/physics/collision.h"

namespace engine {

class Collider;
class RigidBody;
class Joint;
struct WorldRecord;

constexpr std::uint32_t layerBit(int layer) { return 1u << layer; }
constexpr std::uint32_t kAllLayers = ~0u;

enum class QueryTriggers { WorldDefault, Ignore, Collide };

struct RaycastHit {
  Collider* collider = nullptr;
  RigidBody* rigidbody = nullptr;  // the collider's attached body, or none
  glm::vec3 point{0.0f};           // world, metres
  glm::vec3 normal{0.0f};          // world unit surface normal
  float distance = 0.0f;           // metres from the ray's origin
};

struct SphereCastHit {
  Collider* collider = nullptr;
  RigidBody* rigidbody = nullptr;  // the collider's attached body, or none
  glm::vec3 centre{0.0f};          // world: where the sphere's centre was when it met the collider
  float distance = 0.0f;           // metres travelled from the start before it met it
};

struct PhysicsStats {
  int bodies = 0;         // rigid bodies in the simulation
  int awakeBodies = 0;    // of those, dynamic ones not sleeping
  int colliders = 0;      // colliders in the simulation
  int touchingPairs = 0;  // collider pairs in contact after the last step
};

class PhysicsWorld final : public System {
public:
  explicit PhysicsWorld(Engine& engine);
  ~PhysicsWorld() override;

  Engine& engine() const { return *engine_; }

  glm::vec3 gravity() const { return gravity_; }
  void setGravity(const glm::vec3& g);  // metres per second squared; (0, -9.81, 0) by default

  // The 32 x 32 layer matrix: every pair collides until told otherwise. Symmetric.
  void setLayersCollide(int a, int b, bool collide);
  bool layersCollide(int a, int b) const { return (masks_[a] >> b) & 1u; }
  std::uint32_t layerCollisionMask(int layer) const { return masks_[layer]; }

  // Whether queries that do not say otherwise hit trigger colliders (true by default).
  bool queriesHitTriggers() const { return queriesHitTriggers_; }
  void setQueriesHitTriggers(bool hit) { queriesHitTriggers_ = hit; }

  // The nearest collider on a layer in layerMask along the ray within maxDistance metres.
  bool raycast(const glm::vec3& origin, const glm::vec3& direction, float maxDistance, std::uint32_t layerMask,
               RaycastHit& hit, QueryTriggers triggers = QueryTriggers::WorldDefault);
  // Every collider overlapping the sphere, each once, in a stable order (creation order).
  std::vector<Collider*> overlapSphere(const glm::vec3& centre, float radius, std::uint32_t layerMask = kAllLayers,
                                       QueryTriggers triggers = QueryTriggers::WorldDefault);

  // Every collider a sphere of `radius` meets moving in a straight line from `from` to `to`, each once,
  // in the order met (those it already overlaps at `from` first, at distance 0). Fast things such as
  // a flying lasso loop test their whole path with it instead of the points the steps land on.
  std::vector<SphereCastHit> sphereCastAll(const glm::vec3& from, const glm::vec3& to, float radius,
                                           std::uint32_t layerMask = kAllLayers,
                                           QueryTriggers triggers = QueryTriggers::WorldDefault);

  // Brings the simulation up to date with the scene now (normally done at the start of each step):
  // queries made right after building or moving things see them.
  void syncFromScene();

  PhysicsStats stats() const;

  // Every solid contact that begins, once a pair, seen from the collider made first, before the
  // components of either are told (those who listen to all play, such as sounds).
  Event<const Collision&> onContact;

  // Engine phases. After the frame, every moving dynamic body's node is given the correction that
  // draws it between its last two steps, at the frame's fixed-step fraction.
  void physicsStep(float dt);
  void endOfFrame();

private:
  friend class Collider;
  friend class RigidBody;
  friend class Joint;
  void adopt(Collider* c);
  void adopt(RigidBody* b);
  void adopt(Joint* j);
  void forget(Collider* c);
  void forget(RigidBody* b);
  void forget(Joint* j);
  void substepsAsked(int before, int now);  // a body's substeps changed

  Engine* engine_;
  std::unique_ptr<WorldRecord> world_;
  glm::vec3 gravity_{0.0f, -9.81f, 0.0f};
  std::uint32_t masks_[32];
  bool queriesHitTriggers_ = true;
};

}  // namespace engine
