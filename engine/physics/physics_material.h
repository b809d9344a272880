// PhysicsMaterial: how a collider's surface rubs and bounces. A value type: a collider keeps its own
// copy, and giving it a new one takes effect from the next physics step.
//
//   collider->setMaterial({.dynamicFriction = 0, .staticFriction = 0, .bounciness = 1,
//                          .bounceCombine = engine::MaterialCombine::Maximum});
//
// Two touching surfaces combine each value with the combine mode of higher priority among the two
// (Average < Minimum < Multiply < Maximum).
#pragma once

namespace engine {

enum class MaterialCombine { Average, Minimum, Multiply, Maximum };

struct PhysicsMaterial {
  float dynamicFriction = 0.6f;  // friction coefficient while sliding, 0 = ice
  float staticFriction = 0.6f;   // friction coefficient at rest (Bullet has one coefficient: the larger is used)
  float bounciness = 0.0f;       // restitution 0..1: 0 = dead, 1 = keeps all its speed
  MaterialCombine frictionCombine = MaterialCombine::Average;
  MaterialCombine bounceCombine = MaterialCombine::Average;
};

// The value two surfaces agree on.
float combineMaterial(float a, MaterialCombine modeA, float b, MaterialCombine modeB);

}  // namespace engine
