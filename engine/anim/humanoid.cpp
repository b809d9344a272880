#include "engine/anim/humanoid.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <mutex>
#include <tuple>
#include <glm/gtc/constants.hpp>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/render/mesh.h"
#include "engine/render/skinned_mesh_renderer.h"

namespace engine {

namespace {

constexpr const char* kNames[kHumanBoneCount] = {
    "hips",      "spine",    "chest",  "neck",       "head",      "upperArm.L", "foreArm.L", "hand.L",
    "upperArm.R", "foreArm.R", "hand.R", "thigh.L",    "shin.L",    "thigh.R",    "shin.R"};

constexpr int kParent[kHumanBoneCount] = {-1, 0, 1, 2, 3, 2, 5, 6, 2, 8, 9, 0, 11, 0, 13};

int idx(HumanBone b) { return static_cast<int>(b); }

// One rounded piece of the body: a capsule from a to b that tapers from ra to rb, flattened across
// (width along the figure's X, depth along Z), skinned to `bone` and, near a, blended with `blend`.
struct Part {
  glm::vec3 a, b;
  float ra, rb;
  HumanBone bone;
  int blend = -1;          // bone index, or -1
  float blendSpan = 0.3f;  // fraction of the part over which the blend fades out
  float width = 1, depth = 1;
};

void addPart(MeshData& m, const Part& p, int segments, int capRings) {
  glm::vec3 axis = p.b - p.a;
  float len = glm::length(axis);
  glm::vec3 u = len > 1e-5f ? axis / len : glm::vec3(0, 1, 0);
  // p1 across the figure where possible, so width and depth flatten the right way.
  glm::vec3 p1 = std::abs(u.x) < 0.9f ? glm::normalize(glm::vec3(1, 0, 0) - u * u.x) : glm::normalize(glm::vec3(0, 0, 1) - u * u.z);
  glm::vec3 p2 = glm::cross(u, p1);
  float s1 = std::abs(p1.x) > 0.7f ? p.width : p.depth;
  float s2 = std::abs(p2.x) > 0.7f ? p.width : p.depth;

  const auto base = static_cast<std::uint32_t>(m.positions.size());
  const int rings = 2 * (capRings + 1);
  for (int i = 0; i < rings; ++i) {
    bool end = i > capRings;
    int k = end ? i - (capRings + 1) : i;
    float phi = end ? glm::half_pi<float>() * static_cast<float>(k) / capRings
                    : -glm::half_pi<float>() + glm::half_pi<float>() * static_cast<float>(k) / capRings;
    glm::vec3 centre = end ? p.b : p.a;
    float r = end ? p.rb : p.ra;
    for (int j = 0; j <= segments; ++j) {
      float theta = glm::two_pi<float>() * static_cast<float>(j) / static_cast<float>(segments);
      glm::vec3 across = std::cos(theta) * p1 * s1 + std::sin(theta) * p2 * s2;
      glm::vec3 normalAcross = std::cos(theta) * p1 / s1 + std::sin(theta) * p2 / s2;
      glm::vec3 pos = centre + u * (r * std::sin(phi)) + across * (r * std::cos(phi));
      m.positions.push_back(pos);
      m.normals.push_back(glm::normalize(u * std::sin(phi) + normalAcross * std::cos(phi)));
      m.uvs.emplace_back(static_cast<float>(j) / static_cast<float>(segments), static_cast<float>(i) / (rings - 1));
      float along = len > 1e-5f ? glm::clamp(glm::dot(pos - p.a, u) / len, 0.0f, 1.0f) : 1.0f;
      float wBlend = p.blend >= 0 ? 0.5f * (1.0f - glm::smoothstep(0.0f, p.blendSpan, along)) : 0.0f;
      auto own = static_cast<std::uint8_t>(idx(p.bone));
      auto other = static_cast<std::uint8_t>(p.blend >= 0 ? p.blend : idx(p.bone));
      m.boneIndices.push_back({own, other, 0, 0});
      m.boneWeights.emplace_back(1.0f - wBlend, wBlend, 0.0f, 0.0f);
    }
  }
  const auto stride = static_cast<std::uint32_t>(segments + 1);
  for (std::uint32_t i = 0; i + 1 < static_cast<std::uint32_t>(rings); ++i)
    for (std::uint32_t j = 0; j < static_cast<std::uint32_t>(segments); ++j) {
      std::uint32_t v00 = base + i * stride + j, v01 = v00 + 1, v10 = v00 + stride, v11 = v10 + 1;
      m.indices.insert(m.indices.end(), {v00, v01, v10, v01, v11, v10});
    }
}

}  // namespace

const char* humanBoneName(HumanBone bone) { return kNames[idx(bone)]; }

std::array<glm::vec3, kHumanBoneCount> humanoidJoints(const HumanoidShape& shape) {
  const float s = shape.height / 1.8f;
  const float arm = 0.09f + 0.16f * shape.bulk;  // shoulders widen with bulk, so arms clear the chest
  const float leg = 0.1f * shape.bulk;
  std::array<glm::vec3, kHumanBoneCount> j{};
  j[idx(HumanBone::Hips)] = {0, 0.94f, 0};
  j[idx(HumanBone::Spine)] = {0, 1.04f, 0};
  j[idx(HumanBone::Chest)] = {0, 1.25f, 0};
  j[idx(HumanBone::Neck)] = {0, 1.47f, 0};
  j[idx(HumanBone::Head)] = {0, 1.56f, 0};
  for (int side : {-1, 1}) {
    bool left = side < 0;
    j[idx(left ? HumanBone::UpperArmL : HumanBone::UpperArmR)] = {side * arm, 1.42f, 0};
    j[idx(left ? HumanBone::ForeArmL : HumanBone::ForeArmR)] = {side * arm, 1.15f, 0};
    j[idx(left ? HumanBone::HandL : HumanBone::HandR)] = {side * arm, 0.91f, 0};
    j[idx(left ? HumanBone::ThighL : HumanBone::ThighR)] = {side * leg, 0.89f, 0};
    j[idx(left ? HumanBone::ShinL : HumanBone::ShinR)] = {side * leg, 0.48f, 0};
  }
  for (auto& p : j) p *= s;
  return j;
}

HumanoidShape coarseShape(HumanoidShape shape) {
  shape.segments = std::max(3, shape.segments / 2);
  shape.capRings = 1;
  return shape;
}

namespace {

MeshData makeHumanoidMesh(const HumanoidShape& shape) {
  const float s = shape.height / 1.8f;
  const float t = s * shape.bulk;  // thickness
  const float hs = s * shape.headScale;
  const auto j = humanoidJoints(shape);
  auto at = [&](HumanBone b) { return j[static_cast<std::size_t>(idx(b))]; };
  auto y = [&](float metres) { return metres * s; };

  std::vector<Part> parts;
  const float hipHalf = 0.09f * t;
  parts.push_back({{-hipHalf, y(0.93f), 0}, {hipHalf, y(0.93f), 0}, 0.12f * t, 0.12f * t, HumanBone::Hips, -1, 0.3f, 1, 0.85f});
  parts.push_back({{0, y(0.98f), 0}, {0, y(1.18f), 0}, 0.12f * t, 0.13f * t, HumanBone::Spine, idx(HumanBone::Hips), 0.4f, 1, 0.8f});
  parts.push_back({{0, y(1.2f), 0}, {0, y(1.36f), 0}, 0.15f * t, 0.16f * t, HumanBone::Chest, idx(HumanBone::Spine), 0.4f, 1.15f, 0.75f});
  const float shoulder = at(HumanBone::UpperArmR).x - 0.05f * t;
  parts.push_back({{-shoulder, y(1.4f), 0}, {shoulder, y(1.4f), 0}, 0.075f * t, 0.075f * t, HumanBone::Chest, -1, 0.3f, 1, 0.9f});
  parts.push_back({{0, y(1.42f), 0}, {0, y(1.54f), 0}, 0.05f * t, 0.05f * t, HumanBone::Neck, idx(HumanBone::Chest), 0.5f});
  const glm::vec3 headCentre{0, y(1.66f), 0};
  parts.push_back({headCentre, headCentre, 0.14f * hs, 0.14f * hs, HumanBone::Head, -1, 0.3f, 0.95f, 1});
  const glm::vec3 nose = headCentre + glm::vec3(0, -0.01f * hs, -0.135f * hs);  // shows where the figure faces
  parts.push_back({nose, nose, 0.035f * hs, 0.035f * hs, HumanBone::Head});
  for (int side : {-1, 1}) {
    bool left = side < 0;
    HumanBone upper = left ? HumanBone::UpperArmL : HumanBone::UpperArmR;
    HumanBone fore = left ? HumanBone::ForeArmL : HumanBone::ForeArmR;
    HumanBone hand = left ? HumanBone::HandL : HumanBone::HandR;
    HumanBone thigh = left ? HumanBone::ThighL : HumanBone::ThighR;
    HumanBone shin = left ? HumanBone::ShinL : HumanBone::ShinR;
    const float ax = at(upper).x, lx = at(thigh).x;
    parts.push_back({{ax, y(1.42f), 0}, {ax, y(1.16f), 0}, 0.06f * t, 0.052f * t, upper, idx(HumanBone::Chest), 0.15f});
    parts.push_back({{ax, y(1.15f), 0}, {ax, y(0.93f), 0}, 0.05f * t, 0.043f * t, fore, idx(upper), 0.3f});
    parts.push_back({{ax, y(0.87f), 0}, {ax, y(0.85f), 0}, 0.055f * t, 0.05f * t, hand, -1, 0.3f, 0.8f, 1});
    parts.push_back({{lx, y(0.88f), 0}, {lx, y(0.5f), 0}, 0.085f * t, 0.065f * t, thigh, idx(HumanBone::Hips), 0.2f});
    parts.push_back({{lx, y(0.47f), 0}, {lx, y(0.1f), 0}, 0.062f * t, 0.05f * t, shin, idx(thigh), 0.3f});
    parts.push_back({{lx, y(0.05f), y(0.03f)}, {lx, y(0.05f), y(-0.12f)}, 0.05f * t, 0.052f * t, shin, -1, 0.3f, 1.1f, 1});
  }

  MeshData m;
  for (const auto& p : parts) addPart(m, p, std::max(shape.segments, 3), std::max(shape.capRings, 1));
  for (const auto& p : j) m.bindPoses.push_back(glm::translate(glm::mat4(1), -p));
  return m;
}

// A level makes a dozen figures of two or three shapes: each shape's mesh is made once per process and
// shared by its figures (a mesh never changes, and the colour is the renderer's), so it is also sent to
// the GPU once.
}  // namespace

MeshPtr humanoidMesh(const HumanoidShape& shape) {
  using Key = std::tuple<float, float, float, int, int>;
  static std::mutex lock;
  static std::map<Key, MeshPtr> made;
  const Key key{shape.height, shape.bulk, shape.headScale, shape.segments, shape.capRings};
  const std::lock_guard<std::mutex> hold(lock);
  auto it = made.find(key);
  if (it == made.end()) it = made.emplace(key, makeMesh(makeHumanoidMesh(shape))).first;
  return it->second;
}

Humanoid buildHumanoid(Scene& scene, Node* parent, const std::string& name, const HumanoidShape& shape) {
  Humanoid h;
  h.shape = shape;
  h.root = scene.createNode(name, parent);
  h.rigContainer = scene.createNode("Rig", h.root);
  const auto joints = humanoidJoints(shape);
  for (int i = 0; i < kHumanBoneCount; ++i) {
    Node* up = kParent[i] < 0 ? h.rigContainer : h.bones[static_cast<std::size_t>(kParent[i])];
    Node* bone = scene.createNode(kNames[i], up);
    glm::vec3 from = kParent[i] < 0 ? glm::vec3(0) : joints[static_cast<std::size_t>(kParent[i])];
    bone->setLocalPosition(joints[static_cast<std::size_t>(i)] - from);
    h.bones[static_cast<std::size_t>(i)] = bone;
    h.skeleton.addBone(bone);
  }
  h.skin = h.root->addComponent<SkinnedMeshRenderer>(humanoidMesh(shape), shape.colour);
  h.skin->setCoarseMesh(humanoidMesh(coarseShape(shape)));
  std::vector<Ref<Node>> bones(h.bones.begin(), h.bones.end());
  h.skin->setBones(std::move(bones));
  return h;
}

}  // namespace engine
