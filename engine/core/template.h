// NodeTemplate: a factory that builds a fresh node tree on each copy; nothing is shared between copies.
#pragma once

#include <functional>
#include <string>

#include "engine/core/scene.h"

namespace engine {

struct NodeTemplate {
  std::string name;                         // the root's name in each copy
  std::function<void(Node& root)> build;    // fills in the root: children, components, settings

  bool valid() const { return static_cast<bool>(build); }
  Node* instantiate(Scene& scene, Node* parent = nullptr) const {
    Node* root = scene.createNode(name, parent);
    if (build) build(*root);
    return root;
  }
};

}  // namespace engine
