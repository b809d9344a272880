#include "engine/core/scene.h"

#include <algorithm>
#include <cstdio>

#include "engine/core/engine.h"

namespace engine {

namespace {
// Absorbs rounding in summed time: 0.1 added ten times gives 0.9999999999999999, which must still
// meet a deadline of 1.
constexpr double kWaitEpsilon = 1e-9;
// The index of a component that is in no list.
constexpr std::size_t kNoSlot = static_cast<std::size_t>(-1);
}  // namespace

// Both roots have no parent, which is where upward walks end.
Scene::Scene(Engine& engine)
    : engine_(&engine),
      root_(std::make_unique<Node>(*this, "<root>")),
      persistentRoot_(std::make_unique<Node>(*this, "<persistent>")) {}

Scene::~Scene() {
  // Run the destroy hooks while the engine's systems still exist: bodies leave the physics world.
  while (root_->childCount()) destroyNow(root_->child(root_->childCount() - 1));
  while (persistentRoot_->childCount()) destroyNow(persistentRoot_->child(persistentRoot_->childCount() - 1));
  // A RoutineState holds a bare coroutine handle that frees nothing by itself, so each frame must
  // be destroyed by hand, exactly once.
  for (auto& r : routines_) r.handle.destroy();
  for (auto& r : newRoutines_) r.handle.destroy();
  routines_.clear();
  newRoutines_.clear();
  // Reset here rather than left to member destruction, because ~Node may call back into the
  // scene's lists.
  root_.reset();
  persistentRoot_.reset();
}

// The parent link is set before the flags are refreshed, so a node made under an inactive or
// doomed parent starts out that way. The layer is inherited, except directly below a root, where
// it is 0.
Node* Scene::createNode(std::string name, Node* parent) {
  Node* p = parent ? parent : root_.get();
  auto n = std::make_unique<Node>(*this, std::move(name));
  Node* raw = n.get();
  raw->parent_ = p;
  raw->layer_ = p == root_.get() || p == persistentRoot_.get() ? 0 : p->layer_;
  raw->refreshHierarchyState();
  p->children_.push_back(std::move(n));
  return raw;
}

// Climbs to the ancestor directly below a root and moves that whole tree, so the node keeps its
// parents. clearForLoad() empties only root_, which is what makes the move lasting.
void Scene::keepAcrossLoads(Node* node) {
  Node* top = node;
  while (top->parent_ && top->parent_ != root_.get() && top->parent_ != persistentRoot_.get()) top = top->parent_;
  if (top->parent_ == root_.get()) top->setParent(persistentRoot_.get(), true);
}

Node* Scene::find(const std::string& name) const {
  for (Node* r : {root_.get(), persistentRoot_.get()})
    if (Node* n = r->findDescendant(name)) return n;
  return nullptr;
}

// The first part is searched in the whole scene, each later part at any depth below the previous
// match: "Ship/Gun" also finds a Gun inside Ship's Turret. Each part settles on its first match,
// with no return to try another Ship.
Node* Scene::findPath(const std::string& path) const {
  const auto slash = path.find('/');
  if (slash == std::string::npos) return find(path);
  Node* n = find(path.substr(0, slash));
  std::string rest = path.substr(slash + 1);
  while (n && !rest.empty()) {
    const auto next = rest.find('/');
    n = n->findDescendant(rest.substr(0, next));
    rest = next == std::string::npos ? std::string() : rest.substr(next + 1);
  }
  return n;
}

void Scene::registerComponent(Component* c) {
  ++componentsVersion_;
  c->createdFrame_ = engine_->time().frameCount;
  c->sceneIndex_ = components_.size();
  components_.push_back(c);
  for (std::size_t h = 0; h < kFrameHookCount; ++h) {
    c->hookIndex_[h] = hooked_[h].size();
    hooked_[h].push_back(c);
  }
  unstarted_.emplace_back(c);
}

// Blanks the slot instead of erasing it, since erasing would shift the entries under a running
// runHook(). The slot is cleared afterwards, so leaving twice is harmless.
void Scene::leaveHook(Component* c, FrameHook hook) {
  const auto h = static_cast<std::size_t>(hook);
  std::size_t& slot = c->hookIndex_[h];
  if (slot != kNoSlot && slot < hooked_[h].size() && hooked_[h][slot] == c) {
    hooked_[h][slot] = nullptr;
    componentsDirty_ = true;
  }
  slot = kNoSlot;
}

void Scene::unregisterComponent(Component* c) {
  ++componentsVersion_;
  if (c->sceneIndex_ != kNoSlot && c->sceneIndex_ < components_.size() && components_[c->sceneIndex_] == c) {
    components_[c->sceneIndex_] = nullptr;
    componentsDirty_ = true;
  }
  c->sceneIndex_ = kNoSlot;
  for (std::size_t h = 0; h < kFrameHookCount; ++h) leaveHook(c, static_cast<FrameHook>(h));
  c->markDead();
}

// Closes the gaps in order and rewrites the stored indices: in [A, null, B], B moves from slot 2
// to 1. Must not run during a runHook() pass, whose index would then skip entries.
void Scene::sweepComponents() {
  if (!componentsDirty_) return;
  std::size_t w = 0;
  for (std::size_t r = 0; r < components_.size(); ++r) {
    if (!components_[r]) continue;
    components_[r]->sceneIndex_ = w;
    components_[w++] = components_[r];
  }
  components_.resize(w);
  for (std::size_t h = 0; h < kFrameHookCount; ++h) {
    auto& list = hooked_[h];
    w = 0;
    for (std::size_t r = 0; r < list.size(); ++r) {
      if (!list[r]) continue;
      list[r]->hookIndex_[h] = w;
      list[w++] = list[r];
    }
    list.resize(w);
  }
  componentsDirty_ = false;
}

// A delayed node is not marked pending until its time comes, so it behaves normally meanwhile. The
// roots are refused, and so is a node already queued.
void Scene::destroy(Node* node, double delaySeconds) {
  if (!node || node == root_.get() || node == persistentRoot_.get() || !node->alive()) return;
  if (delaySeconds > 0) {
    delayed_.push_back({Ref<Node>(node), engine_->time().time + delaySeconds});
    return;
  }
  if (node->destroyPending_) return;
  node->destroyPending_ = true;
  node->refreshHierarchyState();
  pendingNodes_.emplace_back(node);
}

void Scene::destroy(Component* component) {
  if (!component || !component->alive() || component->destroyPending_) return;
  component->destroyPending_ = true;
  ++componentsVersion_;
  pendingComponents_.emplace_back(component);
}

// enabledNotified_ holds what the component was last told, so onEnable() and onDisable() strictly
// alternate however often this is called. A pending destruction counts as disabled.
void Scene::notifyEnable(Component* c) {
  if (!c->started_) return;  // the first onEnable() comes with start()
  const bool should = c->isActiveAndEnabled() && !c->destroyPending_;
  if (should && !c->enabledNotified_) {
    c->enabledNotified_ = true;
    c->onEnable();
  } else if (!should && c->enabledNotified_) {
    c->enabledNotified_ = false;
    c->onDisable();
  }
}

void Scene::onEnabledChanged(Component* c) { notifyEnable(c); }

void Scene::onActivityChanged(Node& subtreeRoot) {
  // Collected as Refs before any hook runs, because a hook may change the tree being walked or
  // destroy a component further on.
  std::vector<Ref<Component>> affected;
  auto visit = [&](auto& self, Node& n) -> void {
    for (auto& c : n.components_) affected.emplace_back(c.get());
    for (auto& ch : n.children_) self(self, *ch);
  };
  visit(visit, subtreeRoot);
  if (!subtreeRoot.activeInHierarchy()) stopRoutinesUnder(subtreeRoot);
  for (auto& c : affected)
    if (c) notifyEnable(c.get());
}

// Calls a hook on every started, live, active and enabled component that existed when the pass began.
void Scene::runHook(FrameHook hook, void (Component::*call)()) {
  // Walks by index up to the size at the start: a hook may add components, which can move the
  // list's storage, and those wait for the next pass.
  const auto& list = hooked_[static_cast<std::size_t>(hook)];
  const std::size_t n = list.size();
  for (std::size_t i = 0; i < n && i < list.size(); ++i) {
    Component* c = list[i];
    if (c && c->started_ && !c->destroyPending_ && c->isActiveAndEnabled()) (c->*call)();
  }
}

void Scene::runFixedStep() { runHook(FrameHook::FixedStep, &Component::fixedStep); }

void Scene::runStart() {
  const std::uint64_t frame = engine_->time().frameCount;
  std::vector<Ref<Component>> batch;
  // Swapping empties unstarted_, so components put back or created during this loop are not
  // visited again in the same call.
  batch.swap(unstarted_);
  for (auto& ref : batch) {
    Component* c = ref.get();
    if (!c) continue;
    // A component created in frame 7 starts in frame 8 at the earliest.
    if (c->createdFrame_ >= frame || !c->isActiveAndEnabled() || c->destroyPending_) {
      unstarted_.push_back(ref);  // waits for the next frame, or for its node to become active
      continue;
    }
    onComponentStarting.raise(c);
    // Listeners to the event may have destroyed the component, so its state is tested again.
    if (!c->alive() || c->destroyPending_) continue;
    // Set before onEnable(), since notifyEnable() ignores components that have not started.
    c->started_ = true;
    c->enabledNotified_ = true;
    c->onEnable();
    if (c->alive() && c->isActiveAndEnabled()) c->start();
  }
}

void Scene::runUpdate() { runHook(FrameHook::Update, &Component::update); }

void Scene::runAfterUpdate() { runHook(FrameHook::AfterUpdate, &Component::afterUpdate); }

// ---- routines ----

void Scene::arm(RoutineState& r) {
  const Time& t = engine_->time();
  r.kind = r.handle.promise().request.kind;
  r.armedFrame = t.frameCount;
  switch (r.kind) {
    case WaitRequest::Kind::Seconds: r.deadline = t.time + r.handle.promise().request.seconds; break;
    case WaitRequest::Kind::RealSeconds: r.deadline = t.unscaledTime + r.handle.promise().request.seconds; break;
    default: r.deadline = 0; break;
  }
}

// Returns 0 when the routine cannot start, and the Routine argument then frees its own frame.
// Otherwise release() hands the frame to the scene. A routine that ends without waiting is freed
// here, and its id no longer names anything.
RoutineId Scene::startRoutine(Component* owner, Routine routine) {
  if (!routine.valid() || !owner || !owner->alive() || owner->destroyPending_ ||
      !owner->node().activeInHierarchy())
    return 0;
  RoutineState r{nextRoutineId_++, owner, owner->lifetime(), routine.release(), WaitRequest::Kind::None, 0, 0};
  const RoutineId id = r.id;
  // Runs at once up to its first wait.
  r.handle.resume();
  if (r.handle.done()) {
    r.handle.destroy();
    return id;
  }
  // During a pass new routines go to a separate list, as growing routines_ would invalidate the
  // references runRoutines() holds.
  arm(r);
  (inRoutinePass_ ? newRoutines_ : routines_).push_back(r);
  return id;
}

// During a pass the routine is only marked: it may be the one now running, and a coroutine's frame
// must not be destroyed while it executes.
void Scene::stopRoutine(RoutineId id) {
  for (auto* list : {&routines_, &newRoutines_})
    for (auto& r : *list)
      if (r.id == id) r.stopped = true;
  if (!inRoutinePass_) {  // not inside a routine: its frame can go at once
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](RoutineState& r) {
      if (r.stopped) r.handle.destroy();
      return r.stopped;
    });
    routines_.erase(it, routines_.end());
  }
}

// The lifetime test matters because a later component may sit at a dead owner's address. It also
// means this must be called before the owner is marked dead.
void Scene::stopRoutinesOf(const Component* owner) {
  for (auto* list : {&routines_, &newRoutines_})
    for (auto& r : *list)
      if (r.owner == owner && r.ownerLife->alive) r.stopped = true;
}

void Scene::stopRoutinesUnder(Node& node) {
  // The lifetime is tested first, as a dead owner must not be dereferenced.
  for (auto* list : {&routines_, &newRoutines_})
    for (auto& r : *list)
      if (r.ownerLife->alive && (&r.owner->node() == &node || r.owner->node().isDescendantOf(&node))) r.stopped = true;
}

void Scene::runRoutines() {
  if (inRoutinePass_) return;
  inRoutinePass_ = true;
  const Time& t = engine_->time();
  // In frame 0 nothing is resumed, but stopped routines are still cleared out.
  const bool resuming = t.frameCount > 0;
  for (std::size_t i = 0; i < routines_.size(); ++i) {
    RoutineState& r = routines_[i];
    if (r.stopped || !r.ownerLife->alive || r.owner->destroyPending_ || !r.owner->node().activeInHierarchy()) {
      r.stopped = true;
      continue;
    }
    // A routine armed in this frame waits for the next, which limits it to one resume a frame.
    if (!resuming || r.armedFrame >= t.frameCount) continue;
    bool due = false;
    switch (r.kind) {
      case WaitRequest::Kind::Seconds: due = t.time + kWaitEpsilon >= r.deadline; break;
      case WaitRequest::Kind::RealSeconds: due = t.unscaledTime + kWaitEpsilon >= r.deadline; break;
      default: due = true; break;
    }
    if (!due) continue;
    auto handle = r.handle;
    handle.resume();  // may start or stop routines: the vector is only appended to via newRoutines_
    // Looked up again after the resume. If the routine stopped itself meanwhile it is not armed
    // again, and the sweep below frees it.
    RoutineState& after = routines_[i];
    if (handle.done()) after.stopped = true;
    else if (!after.stopped) arm(after);
  }
  auto it = std::remove_if(routines_.begin(), routines_.end(), [](RoutineState& r) {
    if (r.stopped) r.handle.destroy();
    return r.stopped;
  });
  routines_.erase(it, routines_.end());
  // Routines started during the pass join only now, so they are first considered in the next one.
  for (auto& r : newRoutines_) routines_.push_back(r);
  newRoutines_.clear();
  inRoutinePass_ = false;
}

// ---- destruction ----

void Scene::runDestroyHooks(Node* node) {
  // Children first, like leaving a tree.
  for (std::size_t i = node->children_.size(); i-- > 0;) runDestroyHooks(node->children_[i].get());
  for (auto& c : node->components_) {
    Component* comp = c.get();
    if (!comp->alive()) continue;
    comp->destroyPending_ = true;
    ++componentsVersion_;
    if (comp->enabledNotified_) {
      comp->enabledNotified_ = false;
      comp->onDisable();
    }
    comp->onDestroy();
  }
}

// Needs a node that has a parent, so never a root. The Ref notices when a hook has already
// destroyed the node, and nothing more is touched then.
void Scene::destroyNow(Node* node) {
  Ref<Node> ref(node);
  node->destroyPending_ = true;
  node->refreshHierarchyState();
  stopRoutinesUnder(*node);
  runDestroyHooks(node);
  if (!ref) return;
  Node* parent = node->parent_;
  auto& sib = parent->children_;
  for (auto it = sib.begin(); it != sib.end(); ++it)
    if (it->get() == node) {
      std::unique_ptr<Node> doomed = std::move(*it);
      sib.erase(it);
      doomed.reset();  // ~Node unregisters every component below it and marks it all dead
      break;
    }
}

// The hooks run while the component is still registered and owned. It must leave the scene's lists
// before the erase frees it, as they hold raw pointers.
void Scene::destroyComponentNow(Component* c) {
  if (c->enabledNotified_) {
    c->enabledNotified_ = false;
    c->onDisable();
  }
  c->onDestroy();
  stopRoutinesOf(c);
  Node& n = *c->node_;
  for (auto it = n.components_.begin(); it != n.components_.end(); ++it)
    if (it->get() == c) {
      unregisterComponent(c);
      n.components_.erase(it);
      break;
    }
}

void Scene::runDestruction() {
  // A node given a delay of 2 at time 5 is queued by the first call at time 7 or later, and
  // destroyed in that same call.
  const double now = engine_->time().time;
  for (auto& d : delayed_)
    if (d.node && d.at <= now + kWaitEpsilon) destroy(d.node.get());
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(),
                                [now](auto& d) { return !d.node || d.node->destroyPending_ || d.at <= now + kWaitEpsilon; }),
                 delayed_.end());
  // Hooks may destroy more: keep going until nothing is pending.
  while (!pendingComponents_.empty() || !pendingNodes_.empty()) {
    // The queue is swapped out before the loop because hooks may append to it; what they add is
    // handled in the next round.
    std::vector<Ref<Component>> comps;
    comps.swap(pendingComponents_);
    for (auto& c : comps)
      if (c) destroyComponentNow(c.get());
    std::vector<Ref<Node>> nodes;
    nodes.swap(pendingNodes_);
    for (auto& n : nodes)
      if (n) destroyNow(n.get());
  }
  sweepComponents();
  // Inside a routine pass the frames are left alone, since one of them may be executing.
  if (!inRoutinePass_) {
    auto it = std::remove_if(routines_.begin(), routines_.end(), [](RoutineState& r) {
      bool dead = r.stopped || !r.ownerLife->alive;
      if (dead) r.handle.destroy();
      return dead;
    });
    routines_.erase(it, routines_.end());
  }
}

// Destroys everything below root_ at once, last child first, without going through the queues.
// Delayed destructions of nodes that survive the load stay scheduled.
void Scene::clearForLoad(int newBuildIndex) {
  while (root_->childCount()) destroyNow(root_->child(root_->childCount() - 1));
  delayed_.erase(std::remove_if(delayed_.begin(), delayed_.end(), [](auto& d) { return !d.node; }), delayed_.end());
  sweepComponents();
  buildIndex_ = newBuildIndex;
}

}  // namespace engine
