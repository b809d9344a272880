// Private to engine/physics: the Bullet world behind PhysicsWorld and the work of one step.
#pragma once

#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/physics/collision.h"
#include "engine/physics/physics_records.h"
#include "engine/physics/physics_world.h"

namespace engine {

// Broadphase filter: the layer matrix, no pairs between two pieces of scenery or within one body.
struct LayerFilter final : btOverlapFilterCallback {
  bool needBroadphaseCollision(btBroadphaseProxy* proxy0, btBroadphaseProxy* proxy1) const override;
};

// Bullet keeps its contact and compound-pair callbacks in process-wide variables: ours are in place
// only while one of our worlds steps or answers a query, and whatever was there before comes back
// once none does. Worlds stepping on several threads at once share the one installation.
class BulletCallbacks {
public:
  BulletCallbacks();
  ~BulletCallbacks();
  BulletCallbacks(const BulletCallbacks&) = delete;
  BulletCallbacks& operator=(const BulletCallbacks&) = delete;
};

// Bullet works out every touching pair's contact points at every step. A pair of convex shapes that
// the solver moves neither of (scenery, triggers, kinematic bodies) and that both stand where they
// stood at the pass before gets the very points it already has: it is passed over. Each pair keeps
// the number of the pass that last looked at it in Bullet's spare field, 0 for a new pair.
struct Dispatcher final : btCollisionDispatcher {
  explicit Dispatcher(btCollisionConfiguration* config);
  void dispatchAllCollisionPairs(btOverlappingPairCache* pairs, const btDispatcherInfo& info, btDispatcher* d) override;
  std::uint32_t pass = 0;

private:
  static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info);
  bool stillSinceLastPass(const btCollisionObject& o) const;
};

// Bullet's pair cache finds the pairs of a proxy that leaves by walking every pair in the world, so
// taking N bodies out cost N x all pairs (a level of 2,000 enemies took minutes to build and clear).
// This one also keeps each proxy's partners, and takes a leaving proxy's pairs out in the very order
// Bullet's walk would: the pair array, and with it the order contacts are solved in, is unchanged.
class PairCache final : public btHashedOverlappingPairCache {
public:
  btBroadphasePair* addOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b) override;
  void* removeOverlappingPair(btBroadphaseProxy* a, btBroadphaseProxy* b, btDispatcher* d) override;
  void removeOverlappingPairsContainingProxy(btBroadphaseProxy* proxy, btDispatcher* d) override;
  void cleanProxyFromPairs(btBroadphaseProxy* proxy, btDispatcher* d) override;

private:
  const std::vector<int>& pairIndicesOf(btBroadphaseProxy* proxy);  // ascending
  std::unordered_map<const btBroadphaseProxy*, std::unordered_set<btBroadphaseProxy*>> partners_;
  std::vector<int> indices_;  // scratch
};

// Bullet keeps the speculative contacts of continuous bodies until the next step begins, and they
// name their bodies by pointer, also once a body has been removed between two steps: whatever reads
// the contacts between steps must pass over them.
// Bullet finds a leaving body or constraint by a search of its whole list; here each knows its place
// (a body in its user index 2, a constraint in its user id) and leaves as Bullet's removal would have
// it leave, the last entry taking its place, so the lists keep Bullet's order.
struct DynamicsWorld final : btDiscreteDynamicsWorld {
  using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;
  bool speculative(btPersistentManifold* m) const {
    return m_predictiveManifolds.findLinearSearch(m) < m_predictiveManifolds.size();
  }
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;
  void addConstraint(btTypedConstraint* c, bool disableCollisionsBetweenLinkedBodies) override;
  void removeConstraint(btTypedConstraint* c) override;
};

// The world's record, by concept as the files that work on it: the bodies (world_bodies.cpp), their
// colliders (world_colliders.cpp), the joints between them (world_joints.cpp), the contacts and
// their events (world_contacts.cpp), the queries (world_queries.cpp) and Bullet's lists
// (world_lists.cpp); physics_world.cpp keeps the registry and runs a step over them in order.
struct WorldRecord {
  explicit WorldRecord(PhysicsWorld& owner);
  ~WorldRecord();

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher{&config};
  PairCache pairs;
  btDbvtBroadphase broadphase{&pairs};
  btSequentialImpulseConstraintSolver solver;
  DynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  LayerFilter filter;

  struct Bodies {
    std::vector<RigidBody*> all;         // creation order; null where one has gone
    std::vector<RigidBody*> writeOrder;  // those in the world, parents before children
    std::vector<RigidBody*> written;     // scratch: bodies whose nodes the last step moved
    std::vector<Ref<Node>> corrected;    // nodes drawn between their bodies' last two steps this frame
    bool orderDirty = true;
    int askingForSubsteps = 0;  // bodies whose substeps are above 1: none, and no step looks for them
  } bodies;

  struct Colliders {
    std::vector<Collider*> all;  // creation order; null where one has gone
    std::uint32_t nextSerial = 1;
    bool materialChanged = false;
  } colliders;

  struct Joints {
    std::vector<Joint*> all;  // creation order; null where one has gone
  } joints;

  struct Contacts {
    // Collider pairs in contact: key of the two serials, and the step that last saw them touch. A
    // pair is known only while both colliders have the presence they had when it began; the rest go
    // at the end of the next step.
    struct Touch {
      std::uint64_t seen = 0;
      std::uint32_t presenceA = 0, presenceB = 0;  // of the lower serial's collider, the higher's
      bool trigger = false;
    };
    std::unordered_map<std::uint64_t, Touch> touching;
    // Events of one step, gathered after it and delivered in serial order.
    struct Event {
      Ref<Collider> a, b;
      Ref<RigidBody> bodyA, bodyB;
      std::uint64_t key = 0;
      bool trigger = false;
      glm::vec3 velocityA{0.0f}, velocityB{0.0f};
      std::vector<ContactPoint> pointsForA;  // on b's surface, normals toward a
      std::vector<ContactPoint> pointsForB;
    };
    std::vector<Event> events;
  } contacts;

  std::uint64_t stepCount = 0;
  bool structureChanged = true;  // something was made or destroyed since the last sync
  bool listsHaveHoles = false;
  std::uint64_t syncedFrame = ~0ull;

  // Before a step or a query (physics_world.cpp): the scene's changes reach Bullet.
  void sync(float dt, bool stepping = false);  // stepping: a step follows at once
  void compactLists();

  // Bodies (world_bodies.cpp).
  void syncBodyPresence();
  void syncBodies(float dt, bool stepping);
  void prepareMotionsFor(bool joinedToMovingOnly);  // pending kinematic motions the step needs
  void rebuildBodyShape(RigidBody* rb);
  void applyBodyConfig(RigidBody* rb);
  void configureBody(RigidBody* rb);  // applyBodyConfig on a body out of the Bullet world
  void addBody(RigidBody* rb);
  void removeBody(RigidBody* rb);
  int substepsWanted() const;  // the most any awake dynamic body asks for
  void placeKinematicBodies(int substep, int substeps, float dt);
  void writeBack();
  void correctDrawing(float fraction);

  // Colliders (world_colliders.cpp).
  void syncColliders();
  void syncStandalone(Collider* c);
  void setOwner(Collider* c, RigidBody* body);
  void buildPrimitives(Collider* c, const glm::vec3& scale);
  void detachCollider(Collider* c);

  // Joints (world_joints.cpp).
  void syncJoints();
  void limitPulls(float dt);  // configurable joints close gaps at a bounded speed
  void buildJoint(Joint* j, RigidBody* a, RigidBody* b);
  void dropJointsOf(RigidBody* rb);
  void dropConstraint(Joint* j);

  // Contacts (world_contacts.cpp).
  void refreshMaterials();
  void gatherEvents();
  void deliverEvents(Event<const Collision&>& heard);  // `heard`: the world's onContact
  void forgetPairsOf(Collider* c);
  Contacts::Touch* knownTouch(std::uint64_t key, const Collider* c0, const Collider* c1, bool trigger);
  static Collider* colliderOf(const btCollisionObject* o, int childIndex);
  static glm::vec3 stepVelocityOf(const Collider* c);

  // Queries (world_queries.cpp) see a collider only while it is in the simulation and live.
  static bool live(const Collider* c);
  void syncForQuery();
};

std::uint64_t pairKey(std::uint32_t a, std::uint32_t b);

// Sleep: a body slower than these for the world's sleep time (2 s) rests until woken. Bullet's
// 1 rad/s keeps settled ragdolls awake for ever: thin limbs on the ground tremble at 1-2 rad/s. A
// small body may turn faster (world_bodies.cpp: no point of it faster than kSleepLinear).
constexpr float kSleepLinear = 0.8f;   // metres per second
constexpr float kSleepAngular = 2.5f;  // radians per second, the least

// Friction and restitution of a contact point from the two colliders' materials.
void combineMaterials(btManifoldPoint& p, const PhysicsMaterial& a, const PhysicsMaterial& b);

}  // namespace engine
