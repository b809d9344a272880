/*
 * Moves, searches, activates and re-parents the nodes of the scene tree. Ownership runs down
 * through unique_ptr, while raw parent_ pointers lead back up. Placement setters store local
 * values and call touch(), which only marks; the world getters go through refreshWorld(), which
 * does the arithmetic when a value is asked for. Activity and pending destruction are not lazy:
 * refreshHierarchyState() pushes them down the subtree at once, and the scene is told only when
 * the node's effective activity flips.
 */
#include "engine/core/node.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtx/quaternion.hpp>

#include "engine/core/scene.h"

namespace engine {

Node::Node(Scene& scene, std::string name) : scene_(&scene), name_(std::move(name)) {}

Node::~Node() {
  // Children first, so that every component leaves the scene's lists before its memory goes.
  children_.clear();
  // This also marks the component dead, so a Ref to it reads "gone" before the memory is freed.
  for (auto& c : components_) scene_->unregisterComponent(c.get());
  components_.clear();
}

// node_ is set before onAttach() so that the hook can reach its node. Registration comes after, so
// during the hook the component is in none of the scene's lists yet.
Component* Node::attach(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  raw->node_ = this;
  components_.push_back(std::move(c));
  raw->onAttach();
  scene_->registerComponent(raw);
  return raw;
}

// Null means the scene's root. A move to the current parent, to itself or to a node below it does
// nothing; the last would cut a loop off from the tree.
void Node::setParent(Node* parent, bool keepWorld) {
  if (!parent) parent = &scene_->root();
  if (parent == parent_ || parent == this || parent->isDescendantOf(this)) return;
  const bool wasActive = activeInHierarchy();
  // Read before the links change: afterwards these would be computed from the new parent.
  glm::vec3 wp = position(), ws = lossyScale();
  glm::quat wr = rotation();
  std::unique_ptr<Node> self;
  if (parent_) {
    auto& sib = parent_->children_;
    for (auto it = sib.begin(); it != sib.end(); ++it)
      if (it->get() == this) {
        self = std::move(*it);
        sib.erase(it);
        break;
      }
  }
  assert(self && "a node always has a parent below the scene roots");
  parent_ = parent;
  parent->children_.push_back(std::move(self));
  refreshHierarchyState();
  if (keepWorld) {
    glm::vec3 ps = parent->lossyScale();
    // Per axis, world scale 6 under a parent of world scale 2 needs local scale 3. A parent axis
    // of 0 cannot be divided out, so the world value is stored as it is.
    localScale_ = glm::vec3(ps.x != 0 ? ws.x / ps.x : ws.x, ps.y != 0 ? ws.y / ps.y : ws.y, ps.z != 0 ? ws.z / ps.z : ws.z);
    setPositionAndRotation(wp, wr);
  }
  touch();
  if (wasActive != activeInHierarchy()) notifyActivity(wasActive);
}

std::size_t Node::siblingIndex() const {
  if (!parent_) return 0;
  for (std::size_t i = 0; i < parent_->children_.size(); ++i)
    if (parent_->children_[i].get() == this) return i;
  return 0;
}

Node* Node::findChild(const std::string& name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// A child is tested before its own subtree, and that subtree before the next sibling, so a deep
// match under the first child beats a direct second child.
Node* Node::findDescendant(const std::string& name) const {
  for (auto& c : children_) {
    if (c->name_ == name) return c.get();
    if (auto* d = c->findDescendant(name)) return d;
  }
  return nullptr;
}

bool Node::isDescendantOf(const Node* other) const {
  for (const Node* n = parent_; n; n = n->parent_)
    if (n == other) return true;
  return false;
}

void Node::setLocalEulerDegrees(const glm::vec3& e) { setLocalRotation(glm::quat(glm::radians(e))); }

void Node::markWorldDirty() {
  if (worldDirty_) return;  // and so is everything below
  worldDirty_ = true;
  for (auto& c : children_) c->markWorldDirty();
}

// The parent is brought up to date first, so its cached values can be multiplied in. Rotation and
// scale are accumulated beside the matrix, which spares the getters from decomposing it.
void Node::refreshWorld() const {
  if (!worldDirty_) return;
  if (parent_) {
    parent_->refreshWorld();
    world_ = parent_->world_ * localMatrix();
    worldRotation_ = parent_->worldRotation_ * localRotation_;
    worldScale_ = parent_->worldScale_ * localScale_;
  } else {
    world_ = localMatrix();
    worldRotation_ = localRotation_;
    worldScale_ = localScale_;
  }
  worldDirty_ = false;
  ++worldVersion_;
}

// Reads the parent's cached flags, so the parent must already be current; calling it on the
// topmost changed node settles everything below.
void Node::refreshHierarchyState() {
  activeInHierarchy_ = active_ && (!parent_ || parent_->activeInHierarchy_);
  doomed_ = destroyPending_ || (parent_ && parent_->doomed_);
  for (auto& c : children_) c->refreshHierarchyState();
}

glm::vec3 Node::position() const {
  refreshWorld();
  return glm::vec3(world_[3]);
}

glm::quat Node::rotation() const {
  refreshWorld();
  return worldRotation_;
}

glm::vec3 Node::lossyScale() const {
  refreshWorld();
  return worldScale_;
}

void Node::setPosition(const glm::vec3& p) {
  localPosition_ = parent_ ? parent_->inverseTransformPoint(p) : p;
  touch();
}

// Removes the parent's world rotation from the left, as refreshWorld() multiplies it back on that
// side.
void Node::setRotation(const glm::quat& r) {
  localRotation_ = glm::normalize(parent_ ? glm::inverse(parent_->rotation()) * r : r);
  touch();
}

void Node::setPositionAndRotation(const glm::vec3& p, const glm::quat& r) {
  setPosition(p);
  setRotation(r);
}

glm::mat4 Node::localMatrix() const {
  glm::mat4 m = glm::translate(glm::mat4(1.0f), localPosition_) * glm::toMat4(localRotation_);
  return glm::scale(m, localScale_);
}

glm::mat4 Node::worldMatrix() const {
  refreshWorld();
  return world_;
}

glm::mat4 Node::drawMatrix() const {
  for (const Node* n = this; n; n = n->parent_)
    if (n->drawCorrection_) return *n->drawCorrection_ * worldMatrix();
  return worldMatrix();
}

glm::vec3 Node::transformPoint(const glm::vec3& local) const {
  refreshWorld();
  return glm::vec3(world_ * glm::vec4(local, 1.0f));
}

// Undoes one level at a time from the root down, without inverting a matrix. With no rotation,
// position 1 and scale 2, a parent-space 5 becomes (5 - 1) / 2 = 2. An axis scaled to 0 gives 0.
glm::vec3 Node::inverseTransformPoint(const glm::vec3& world) const {
  glm::vec3 p = parent_ ? parent_->inverseTransformPoint(world) : world;
  p = glm::inverse(localRotation_) * (p - localPosition_);
  return glm::vec3(localScale_.x != 0 ? p.x / localScale_.x : 0, localScale_.y != 0 ? p.y / localScale_.y : 0,
                   localScale_.z != 0 ? p.z / localScale_.z : 0);
}

glm::vec3 Node::transformDirection(const glm::vec3& local) const { return rotation() * local; }

void Node::lookAt(const glm::vec3& worldPoint, const glm::vec3& upVec) {
  glm::vec3 d = worldPoint - position();
  // Closer than about 1e-6 units there is no usable direction, so the rotation stays.
  if (glm::dot(d, d) < 1e-12f) return;
  d = glm::normalize(d);
  glm::vec3 u = upVec;
  // An up vector almost parallel to the view leaves the roll undefined; looking straight down with
  // the default up uses +Z instead.
  if (std::abs(glm::dot(d, glm::normalize(u))) > 0.9999f) u = glm::vec3(0, 0, 1);
  setRotation(glm::quatLookAtRH(d, u));
}

void Node::setLayer(int layer) {
  assert(layer >= 0 && layer < 32);
  layer_ = layer;
}

void Node::setLayerRecursively(int layer) {
  setLayer(layer);
  for (auto& c : children_) c->setLayerRecursively(layer);
}

// Under an inactive ancestor only the node's own flag changes, and no component hears of it.
void Node::setActive(bool active) {
  if (active == active_) return;
  const bool was = activeInHierarchy();
  active_ = active;
  refreshHierarchyState();
  if (was != activeInHierarchy()) notifyActivity(was);
}

void Node::notifyActivity(bool) { scene_->onActivityChanged(*this); }

}  // namespace engine
