// The physics service: rigid bodies, colliders, triggers, materials, joints, layers and queries on
// Bullet, which no file outside engine/physics sees. Include this one header.
//
//   Node* ball = scene.createNode("ball");
//   ball->addComponent<engine::SphereCollider>(0.5f);
//   auto* rb = ball->addComponent<engine::RigidBody>();
//   // a component on the ball overriding onContactBegin(const engine::Collision&) hears it land
#pragma once

#include "engine/physics/collider.h"
#include "engine/physics/collision.h"
#include "engine/physics/joint.h"
#include "engine/physics/physics_material.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
