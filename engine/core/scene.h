// Scene: the tree of nodes of the running game, its components, routines and destruction.
// Destruction is deferred: destroy() marks, the end of the frame runs onDestroy() (children first) and
// frees. A delayed destroy runs at the end of the first frame whose scaled time has reached it. Nodes
// under the persistent root survive scene loads.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/node.h"
#include "engine/core/routine.h"

namespace engine {

class Engine;

class Scene {
public:
  explicit Scene(Engine& engine);
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  Engine& engine() const { return *engine_; }
  int buildIndex() const { return buildIndex_; }

  // The invisible roots: top-level nodes hang under root(); persistent ones under persistentRoot().
  Node& root() const { return *root_; }
  Node& persistentRoot() const { return *persistentRoot_; }
  Node* createNode(std::string name, Node* parent = nullptr);
  void keepAcrossLoads(Node* node);  // moves a top-level node under the persistent root
  Node* find(const std::string& name) const;  // first node of that name, depth first, in both roots
  // "A/B/C": the first C under the first B under the first A (depth first at each step); a name
  // without '/' is find(name). Scripts name UI elements that occur in several windows this way.
  Node* findPath(const std::string& path) const;

  void destroy(Node* node, double delaySeconds = 0);
  void destroy(Component* component);

  // Frame phases, called by Engine in order.
  void runFixedStep();
  void runStart();
  void runUpdate();
  void runRoutines();
  void runAfterUpdate();
  void runDestruction();

  // Loading replaces every node that is not persistent and remembers the new build index.
  void clearForLoad(int newBuildIndex);

  // Routines (see routine.h).
  RoutineId startRoutine(Component* owner, Routine routine);
  void stopRoutine(RoutineId id);
  void stopRoutinesOf(const Component* owner);
  std::size_t routineCount() const { return routines_.size(); }

  std::size_t componentCount() const { return components_.size(); }
  // Raised right before a component's first onEnable()/start(): lets tools (the trace) bind to
  // components created at any time without the game knowing about them.
  Event<Component*> onComponentStarting;
  // Every live component of that type, in creation order. The answer is kept until a component is
  // made or destroyed: a scene of thousands of bodies is asked every frame for its few canvases.
  template <class T>
  std::vector<T*> findAll() const {
    Found& found = found_[std::type_index(typeid(T))];
    if (found.version != componentsVersion_) {
      found.items.clear();
      for (auto* c : components_)
        if (c && !c->destroyPending())
          if (auto* t = dynamic_cast<T*>(c)) found.items.push_back(t);
      found.version = componentsVersion_;
    }
    std::vector<T*> out;
    out.reserve(found.items.size());
    for (void* t : found.items) out.push_back(static_cast<T*>(t));
    return out;
  }

  // Called by Node.
  void registerComponent(Component* c);
  void unregisterComponent(Component* c);
  void leaveHook(Component* c, FrameHook hook);  // its base hook ran: it has nothing to do there
  void onActivityChanged(Node& subtreeRoot);
  void onEnabledChanged(Component* c);

private:
  struct RoutineState {
    RoutineId id;
    Component* owner;
    std::shared_ptr<Lifetime> ownerLife;
    Routine::Handle handle;
    WaitRequest::Kind kind;
    double deadline;
    std::uint64_t armedFrame;
    bool stopped = false;
  };
  struct DelayedDestroy {
    Ref<Node> node;
    double at;
  };

  void runHook(FrameHook hook, void (Component::*call)());
  void arm(RoutineState& r);
  void destroyNow(Node* node);
  void destroyComponentNow(Component* c);
  void runDestroyHooks(Node* node);
  void sweepComponents();
  void notifyEnable(Component* c);
  void stopRoutinesUnder(Node& node);

  Engine* engine_;
  int buildIndex_ = -1;
  std::unique_ptr<Node> root_;
  std::unique_ptr<Node> persistentRoot_;
  std::vector<Component*> components_;  // creation order; null entries are swept at frame end
  // Per frame hook, the components that may override it, in creation order; swept like components_.
  std::array<std::vector<Component*>, kFrameHookCount> hooked_;
  std::vector<Ref<Component>> unstarted_;
  std::vector<Ref<Node>> pendingNodes_;
  std::vector<Ref<Component>> pendingComponents_;
  std::vector<DelayedDestroy> delayed_;
  std::vector<RoutineState> routines_;
  std::vector<RoutineState> newRoutines_;
  RoutineId nextRoutineId_ = 1;
  bool componentsDirty_ = false;
  std::uint64_t componentsVersion_ = 0;  // bumped whenever a component is made, marked for destruction or goes
  struct Found {
    std::uint64_t version = ~0ull;
    std::vector<void*> items;  // each a T* of the type it is filed under
  };
  mutable std::unordered_map<std::type_index, Found> found_;
  bool inRoutinePass_ = false;
};

}  // namespace engine
