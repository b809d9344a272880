// RenderRegistry: the components a frame draws, registered as they go onto their node and dropped
// as they are freed, so that building the draw list walks only them, in the order they were added,
// rather than casting every component of the scene.
//
//   for (MeshRenderer* r : engine.system<RenderRegistry>().meshes()) ...
#pragma once

#include <algorithm>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace engine {

class Camera;
class DirectionalLight;
class Environment;
class MeshRenderer;
class ParticleSystem;
class SkinnedMeshRenderer;
class TrailRenderer;

// Components of one kind in the order they were added; a removed one leaves a hole that the next
// walk closes, so removing many at once (a scene load) stays linear. Holes are also closed once they
// are half the list: with nothing drawing (headless) no walk comes, and every level played would
// leave its renderers' holes behind for good.
template <class T>
class ComponentList {
public:
  void add(T* c) { items_.push_back(c); }
  void remove(const Component* c) {  // from a destructor: compared by address only
    auto it = std::find_if(items_.rbegin(), items_.rend(), [c](T* t) { return static_cast<const Component*>(t) == c; });
    if (it == items_.rend()) return;
    *it = nullptr;
    if (++holes_ * 2 > items_.size()) closeHoles();
  }
  // The live ones (not waiting for destruction), oldest first.
  template <class F>
  void forEach(F&& f) {
    if (holes_) closeHoles();
    for (T* c : items_)
      if (!c->destroyPending()) f(c);
  }
  std::size_t slots() const { return items_.size(); }  // live ones and holes not yet closed

private:
  void closeHoles() {
    items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end());
    holes_ = 0;
  }

  std::vector<T*> items_;
  std::size_t holes_ = 0;
};

class RenderRegistry final : public System {
public:
  explicit RenderRegistry(Engine&) {}
  RenderRegistry(const RenderRegistry&) = delete;
  RenderRegistry& operator=(const RenderRegistry&) = delete;

  ComponentList<Camera> cameras;
  ComponentList<DirectionalLight> lights;
  ComponentList<Environment> environments;
  ComponentList<MeshRenderer> meshes;
  ComponentList<SkinnedMeshRenderer> skinnedMeshes;
  ComponentList<TrailRenderer> trails;
  ComponentList<ParticleSystem> particleSystems;
};

// The registry's list for T (one of the components above).
template <class T>
ComponentList<T>& registered(RenderRegistry& r);
template <> inline ComponentList<Camera>& registered(RenderRegistry& r) { return r.cameras; }
template <> inline ComponentList<DirectionalLight>& registered(RenderRegistry& r) { return r.lights; }
template <> inline ComponentList<Environment>& registered(RenderRegistry& r) { return r.environments; }
template <> inline ComponentList<MeshRenderer>& registered(RenderRegistry& r) { return r.meshes; }
template <> inline ComponentList<SkinnedMeshRenderer>& registered(RenderRegistry& r) { return r.skinnedMeshes; }
template <> inline ComponentList<TrailRenderer>& registered(RenderRegistry& r) { return r.trails; }
template <> inline ComponentList<ParticleSystem>& registered(RenderRegistry& r) { return r.particleSystems; }

// Base of the drawn components: puts the component in its engine's registry as it goes onto its node
// and takes it out when freed (an engine frees its scene before its systems).
template <class T>
class RegisteredComponent : public Component {
public:
  ~RegisteredComponent() override {
    if (registry_) registered<T>(*registry_).remove(this);
  }
  void onAttach() final {
    Engine& owner = Component::engine();
    registry_ = &owner.system<RenderRegistry>();
    registered<T>(*registry_).add(static_cast<T*>(this));
  }

private:
  RenderRegistry* registry_ = nullptr;
};

}  // namespace engine
