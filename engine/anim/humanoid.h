// Humanoid: the procedural figure every character of the game is made from: a skeleton of fifteen
// bones (scene nodes) and one smooth, low-poly skinned mesh, in proportions given per archetype.
//
//   engine::HumanoidShape shape;  // height, bulk, head size, colour
//   engine::Humanoid hero = engine::buildHumanoid(scene, parent, "Hero", shape);
//   hero.bone(engine::HumanBone::HandR);  // attach props, ropes, colliders here
//
// The figure stands on its root's origin facing -Z, in its rest pose (arms down). Clips address the
// bones by the names humanBoneName() gives ("hips", "upperArm.L", ...); .L is the figure's left (-X).
#pragma once

#include <array>
#include <glm/glm.hpp>
#include <string>

#include "engine/anim/skeleton.h"
#include "engine/core/scene.h"
#include "engine/render/mesh.h"

namespace engine {

class SkinnedMeshRenderer;

enum class HumanBone : int {
  Hips, Spine, Chest, Neck, Head,
  UpperArmL, ForeArmL, HandL, UpperArmR, ForeArmR, HandR,
  ThighL, ShinL, ThighR, ShinR,
  Count
};
constexpr int kHumanBoneCount = static_cast<int>(HumanBone::Count);
const char* humanBoneName(HumanBone bone);

struct HumanoidShape {
  float height = 1.8f;     // metres, feet to the top of the head
  float bulk = 1.0f;       // thickness of limbs and body, 1 = the hero's
  float headScale = 1.0f;  // head size, 1 = the hero's
  glm::vec4 colour{0.2f, 0.45f, 0.85f, 1.0f};  // rgba 0..1, the body's material
  int segments = 10;       // facets around each limb
  int capRings = 3;        // rings of each rounded end
};

// The coarse cut of a shape: its figure casts shadows with it, and is drawn with it while small on screen.
HumanoidShape coarseShape(HumanoidShape shape);

struct Humanoid {
  Node* root = nullptr;          // carries the skinned mesh renderer
  Node* rigContainer = nullptr;  // holds the skeleton
  std::array<Node*, kHumanBoneCount> bones{};
  Skeleton skeleton;             // bone i is HumanBone i
  SkinnedMeshRenderer* skin = nullptr;
  HumanoidShape shape;

  Node* bone(HumanBone b) const { return bones[static_cast<std::size_t>(b)]; }
};

// Rest positions of the bones in the figure's space (metres, feet at the origin).
std::array<glm::vec3, kHumanBoneCount> humanoidJoints(const HumanoidShape& shape);
// The skinned mesh in the figure's space, bound to the bones at humanoidJoints(); made once per shape
// and process, and shared by every figure of that shape.
MeshPtr humanoidMesh(const HumanoidShape& shape);

// Builds the figure as a new node named `name` under `parent` (the scene root when null).
Humanoid buildHumanoid(Scene& scene, Node* parent, const std::string& name, const HumanoidShape& shape);

}  // namespace engine
