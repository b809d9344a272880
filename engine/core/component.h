// Component: behaviour attached to a node. onAttach() runs as it goes onto its node (from then on
// node(), scene() and engine() work; not in the constructor). Hooks, in the order a frame calls them: fixedStep() (per physics step), then the physics callbacks
// onContactBegin()/onTriggerBegin(), start() once before the first update(), update(), afterUpdate(),
// and onDestroy() when the component or its node is destroyed. onEnable()/onDisable() follow the
// component's "active and enabled" state: onEnable() comes right before start() the first time.
// Nothing runs for a component whose node is inactive in the hierarchy or that is disabled.
// fixedStep(), update() and afterUpdate() are called only on components that override them: the
// empty base version, on its first call, takes the component off that hook's list. An override must
// therefore never call the base one.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/routine.h"

namespace engine {

class Node;
class Scene;
class Engine;
struct Time;
class Random;
struct Collision;  // engine/physics
class Collider;    // engine/physics

// The hooks a frame calls on every component that overrides them, in creation order.
enum class FrameHook { FixedStep, Update, AfterUpdate };
constexpr std::size_t kFrameHookCount = 3;

class Component : public Object {
public:
  Component() = default;
  ~Component() override = default;

  Node& node() const { return *node_; }
  Scene& scene() const;
  Engine& engine() const;
  const Time& time() const;
  Random& random() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  bool isActiveAndEnabled() const;
  bool started() const { return started_; }
  bool destroyPending() const { return destroyPending_; }

  template <class T>
  T* getComponent() const;
  template <class T>
  T* getComponentInParent() const;
  template <class T>
  T* getComponentInChildren() const;
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = true) const;

  // Routines run by this component: they stop when it is destroyed or its node goes inactive.
  RoutineId startRoutine(Routine routine);
  void stopRoutine(RoutineId id);
  void stopAllRoutines();

  // Hooks.
  // Right after the component is put on its node, before anything else sees it: node(), scene() and
  // engine() work from here on (they do not in the constructor).
  virtual void onAttach() {}
  virtual void start() {}
  virtual void update();
  virtual void afterUpdate();
  virtual void fixedStep();
  virtual void onEnable() {}
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onContactBegin(const Collision&) {}
  virtual void onTriggerBegin(Collider&) {}

private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  std::uint64_t createdFrame_ = 0;
  std::size_t sceneIndex_ = static_cast<std::size_t>(-1);  // slot in the scene's component list
  std::array<std::size_t, kFrameHookCount> hookIndex_{};  // slots in the scene's hook lists
  bool enabled_ = true;
  bool started_ = false;
  bool enabledNotified_ = false;  // onEnable() has been called and onDisable() not since
  bool destroyPending_ = false;
};

}  // namespace engine
