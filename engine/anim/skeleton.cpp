/*
 * Registers scene nodes as indexed bones, capturing each one's local placement as its rest pose,
 * and looks them up by name.
 */
#include "engine/anim/skeleton.h"

#include <cassert>

namespace engine {

int Skeleton::addBone(Node* node) {
  assert(node && find(node->name()) < 0 && "bones need a node and a name of their own");
  Bone b;
  b.name = node->name();
  b.node = node;
  b.restPosition = node->localPosition();
  b.restRotation = node->localRotation();
  // Ancestors that are not bones are skipped; a parent must be added before its children, or their
  // parent stays -1.
  for (Node* up = node->parent(); up && b.parent < 0; up = up->parent())
    for (std::size_t i = 0; i < bones.size(); ++i)
      if (bones[i].node.raw() == up) b.parent = static_cast<int>(i);
  bones.push_back(std::move(b));
  return static_cast<int>(bones.size()) - 1;
}

int Skeleton::find(std::string_view name) const {
  for (std::size_t i = 0; i < bones.size(); ++i)
    if (bones[i].name == name) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
