// Collision: what a component's onContactBegin() is told when a physical contact begins.
// It is built after the physics step and is valid only during the call; copy what you need.
// The colliders and bodies may be destroyed (deferred) by earlier callbacks of the same step; they
// stay readable until the end of the frame.
#pragma once

#include <glm/glm.hpp>
#include <vector>

namespace engine {

class Collider;
class RigidBody;
class Node;

struct ContactPoint {
  glm::vec3 point{0.0f};   // world position on the other collider's surface, metres
  glm::vec3 normal{0.0f};  // world unit normal pointing from the other collider toward this one
  float separation = 0.0f; // metres; negative when the shapes overlap
};

struct Collision {
  Collider* collider = nullptr;          // this side's collider
  RigidBody* rigidbody = nullptr;        // the body this side's collider is attached to, or none
  Collider* otherCollider = nullptr;     // the collider touched
  RigidBody* otherRigidbody = nullptr;   // the body the other collider is attached to, or none
  // This side's velocity minus the other's, just before the step in which they met (before the
  // solver pushed them apart), metres per second. A ball falling at 10 m/s onto still ground reads
  // (0, -10, 0) in the ball's callback and (0, 10, 0) in the ground's.
  glm::vec3 relativeVelocity{0.0f};
  std::vector<ContactPoint> contacts;    // at least one

  Node& otherNode() const;  // the other collider's node
};

}  // namespace engine
