// Node: one object of the scene tree.
// A node has a name, a local placement (position, rotation, scale) with derived world values, a parent
// and children, a physics layer (0..31) and an active flag; it is active in the hierarchy only when it
// and all its ancestors are active. Components attach to nodes and are found on the node, its ancestors
// (nearest first) or its descendants. Axes: right +X, up +Y, forward -Z (right-handed).
// World values are cached: a change of local placement marks the node and everything below it, and
// the next read recomputes only the marked chain. worldVersion() tells whether the world placement of
// the node may have changed (its own or any ancestor's) since it was last read.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/object.h"

namespace engine {

class Scene;
class Component;

class Node final : public Object {
public:
  Node(Scene& scene, std::string name);
  ~Node() override;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  Scene& scene() const { return *scene_; }

  // Tree.
  Node* parent() const { return parent_; }
  std::size_t childCount() const { return children_.size(); }
  Node* child(std::size_t i) const { return children_[i].get(); }
  const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
  // keepWorld: true keeps the world placement (local values change), false keeps the local values.
  void setParent(Node* parent, bool keepWorld = true);
  std::size_t siblingIndex() const;
  Node* findChild(const std::string& name) const;       // direct children only
  Node* findDescendant(const std::string& name) const;  // depth first, this node excluded
  bool isDescendantOf(const Node* other) const;

  // Local placement.
  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p) { localPosition_ = p; touch(); }
  void setLocalRotation(const glm::quat& r) { localRotation_ = glm::normalize(r); touch(); }
  void setLocalScale(const glm::vec3& s) { localScale_ = s; touch(); }
  void setLocalEulerDegrees(const glm::vec3& e);

  // World placement.
  glm::vec3 position() const;
  glm::quat rotation() const;
  glm::vec3 lossyScale() const;
  void setPosition(const glm::vec3& p);
  void setRotation(const glm::quat& r);
  void setPositionAndRotation(const glm::vec3& p, const glm::quat& r);
  glm::mat4 localMatrix() const;
  glm::mat4 worldMatrix() const;  // local to world
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const;  // rotation only
  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, -1); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  void lookAt(const glm::vec3& worldPoint, const glm::vec3& up = glm::vec3(0, 1, 0));
  // Bumped whenever this node's local placement changes or it is re-parented (not for ancestors).
  std::uint64_t transformVersion() const { return transformVersion_; }
  // Drawing only: the world matrix with the nearest correction at or above this node applied. A
  // simulated body sets one on its node to be drawn between its last two steps; game logic never
  // sees it, and nothing read from it feeds back into the simulation.
  glm::mat4 drawMatrix() const;
  void setDrawCorrection(const glm::mat4* correction) { drawCorrection_ = correction; }
  const glm::mat4* drawCorrection() const { return drawCorrection_; }
  // Changes whenever the world placement may have changed: the node's own, or any ancestor's.
  std::uint64_t worldVersion() const {
    refreshWorld();
    return worldVersion_;
  }

  // Layer and activity.
  int layer() const { return layer_; }
  void setLayer(int layer);
  void setLayerRecursively(int layer);
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void setActive(bool active);
  // This node or an ancestor is waiting for its deferred destruction.
  bool destroyPendingInHierarchy() const { return doomed_; }

  // Components.
  template <class T, class... A>
  T* addComponent(A&&... args);
  template <class T>
  T* getComponent() const;
  template <class T>
  std::vector<T*> getComponents() const;
  template <class T>
  T* getComponentInParent() const;  // this node first, then ancestors, nearest first
  template <class T>
  T* getComponentInChildren() const;  // this node first, then descendants depth first
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = true) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  bool destroyPending() const { return destroyPending_; }

private:
  friend class Scene;
  void touch() {
    ++transformVersion_;
    markWorldDirty();
  }
  void markWorldDirty();
  void refreshWorld() const;
  void refreshHierarchyState();  // cached activity and pending destruction, for this subtree
  Component* attach(std::unique_ptr<Component> c);
  void notifyActivity(bool wasActive);

  Scene* scene_;
  std::string name_;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  std::uint64_t transformVersion_ = 0;
  // World placement as of the last read; a dirty node's descendants are all dirty too.
  mutable glm::mat4 world_{1.0f};
  mutable glm::quat worldRotation_{1, 0, 0, 0};
  mutable glm::vec3 worldScale_{1.0f};
  mutable std::uint64_t worldVersion_ = 0;
  mutable bool worldDirty_ = true;
  const glm::mat4* drawCorrection_ = nullptr;  // owned by whoever set it
  int layer_ = 0;
  bool active_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool doomed_ = false;  // destroyPending_ here or above
};

}  // namespace engine

#include "engine/core/component.h"

namespace engine {

template <class T, class... A>
T* Node::addComponent(A&&... args) {
  static_assert(std::is_base_of_v<Component, T>);
  auto c = std::make_unique<T>(std::forward<A>(args)...);
  return static_cast<T*>(attach(std::move(c)));
}

template <class T>
T* Node::getComponent() const {
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::getComponents() const {
  std::vector<T*> out;
  for (auto& c : components_)
    if (auto* t = dynamic_cast<T*>(c.get()); t && !c->destroyPending()) out.push_back(t);
  return out;
}

template <class T>
T* Node::getComponentInParent() const {
  for (const Node* n = this; n; n = n->parent_)
    if (auto* t = n->getComponent<T>()) return t;
  return nullptr;
}

template <class T>
T* Node::getComponentInChildren() const {
  if (auto* t = getComponent<T>()) return t;
  for (auto& ch : children_)
    if (auto* t = ch->getComponentInChildren<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Node::getComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  auto visit = [&](auto& self, const Node* n) -> void {
    if (!includeInactive && !n->activeInHierarchy()) return;
    for (auto* t : n->getComponents<T>()) out.push_back(t);
    for (auto& ch : n->children_) self(self, ch.get());
  };
  visit(visit, this);
  return out;
}

template <class T>
T* Component::getComponent() const { return node_->getComponent<T>(); }
template <class T>
T* Component::getComponentInParent() const { return node_->getComponentInParent<T>(); }
template <class T>
T* Component::getComponentInChildren() const { return node_->getComponentInChildren<T>(); }
template <class T>
std::vector<T*> Component::getComponentsInChildren(bool includeInactive) const {
  return node_->getComponentsInChildren<T>(includeInactive);
}

}  // namespace engine
