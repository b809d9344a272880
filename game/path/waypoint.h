// Waypoint: one point of a path, on its own node. Every waypoint but the last also describes the leg
// that starts at it: run, walk or jump (and how), the enemies of the encounter met on that leg, and an
// optional scripted action that plays while that encounter lasts. Path-following enemies use the same
// type for their own routes. A waypoint has no behaviour at run time; with the overlay on it draws its
// marker mesh, when it has one.
//
// targetEnemies is the live list the gameplay handler prunes (unset, destroyed and killed entries go
// when the leg begins), not a copy of what the level authored.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/core.h"
#include "engine/render/mesh.h"
#include "game/base/jump_type.h"
#include "game/path/action.h"

namespace Quorral {

class Enemy;

enum class WaypointActionType : std::int32_t {
  Movement = 0,
  Jump = 1,
};

enum class MovementType : std::int32_t {
  Runing = 0,
  Walking = 1,
};

class Waypoint : public engine::Component {
public:
  Quorral::WaypointActionType actionType = Quorral::WaypointActionType::Movement;
  Quorral::MovementType movementType = Quorral::MovementType::Runing;
  Quorral::JumpType jumpType = Quorral::JumpType::NormalJump;
  float jumpHeight = 0;   // metres: peak of the jump arc above the straight line to the next waypoint
  float waitingTime = 0;  // seconds; carried as level data, nothing in play reads it
  std::vector<engine::Ref<Enemy>> targetEnemies;
  engine::Ref<Quorral::Action> action;
  engine::MeshPtr gizmosMesh;  // marker shown only in the overlay; may be unset

  Quorral::WaypointActionType ActionType() const { return actionType; }
  Quorral::MovementType MovementType() const { return movementType; }
  Quorral::JumpType JumpType() const { return jumpType; }
  float JumpHeight() const { return jumpHeight; }
  float WaitingTime() const { return waitingTime; }
  // The live list: the gameplay handler's targets are this very list.
  std::vector<engine::Ref<Enemy>>& TargetEnemies() { return targetEnemies; }
  const std::vector<engine::Ref<Enemy>>& TargetEnemies() const { return targetEnemies; }
  Quorral::Action* Action() const { return action.get(); }

  void afterUpdate() override;
};

}  // namespace Quorral
