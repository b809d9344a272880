/*
 * Forwards a component's requests to the scene and engine reached through its node, so all but
 * isActiveAndEnabled() need node_ to be set.
 */
#include "engine/core/component.h"

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"

namespace engine {

Scene& Component::scene() const { return node_->scene(); }
Engine& Component::engine() const { return node_->scene().engine(); }
const Time& Component::time() const { return engine().time(); }
Random& Component::random() const { return engine().random(); }

// The flag changes before the scene is told, so enabled() already gives the new value there;
// setting the same value notifies nobody.
void Component::setEnabled(bool e) {
  if (e == enabled_) return;
  enabled_ = e;
  scene().onEnabledChanged(this);
}

void Component::fixedStep() { scene().leaveHook(this, FrameHook::FixedStep); }
void Component::update() { scene().leaveHook(this, FrameHook::Update); }
void Component::afterUpdate() { scene().leaveHook(this, FrameHook::AfterUpdate); }

// Tests node_ before using it, so an unattached component yields false.
bool Component::isActiveAndEnabled() const { return enabled_ && node_ && node_->activeInHierarchy(); }

RoutineId Component::startRoutine(Routine routine) { return scene().startRoutine(this, std::move(routine)); }
void Component::stopRoutine(RoutineId id) { scene().stopRoutine(id); }
void Component::stopAllRoutines() { scene().stopRoutinesOf(this); }

}  // namespace engine
