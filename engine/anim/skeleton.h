// Skeleton: the bones of a figure, each a scene node (so ropes, colliders and held bodies can attach to
// a bone), with its parent bone and its rest placement. Clips address bones by name; the animator binds
// names to indices once.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/object.h"

namespace engine {

struct Skeleton {
  struct Bone {
    std::string name;
    Ref<Node> node;
    int parent = -1;            // index of the parent bone; -1 for the root bone
    glm::vec3 restPosition{0};  // local, world units
    glm::quat restRotation{1, 0, 0, 0};
  };
  std::vector<Bone> bones;

  // Adds a bone at the node's current local placement; its parent is the nearest bone above it.
  int addBone(Node* node);
  int find(std::string_view name) const;  // -1 when there is no such bone
  Node* node(int bone) const { return bones[static_cast<std::size_t>(bone)].node.get(); }
  std::size_t size() const { return bones.size(); }
};

}  // namespace engine
