#include "game/base/time_manager.h"

namespace Quorral {

namespace {

// Each engine's one instance.
struct Singleton : engine::System {
  explicit Singleton(engine::Engine&) {}
  TimeManager* instance = nullptr;
};

}  // namespace

TimeManager* TimeManager::Instance() {
  engine::Engine* running = engine::Engine::current();
  Singleton* s = running ? running->findSystem<Singleton>() : nullptr;
  return s ? s->instance : nullptr;
}

void TimeManager::SetInstance(TimeManager* value) {
  if (engine::Engine* running = engine::Engine::current()) running->system<Singleton>().instance = value;
}

void TimeManager::start() {
  TimeManager*& instance = engine().system<Singleton>().instance;
  if (instance && instance != this && instance->alive()) {
    scene().destroy(&node());
    return;
  }
  instance = this;
  scene().keepAcrossLoads(&node());
}

void TimeManager::onDestroy() {
  TimeManager*& instance = engine().system<Singleton>().instance;
  if (instance == this) instance = nullptr;
}

// The engine moves the physics step with the scale (its base step is NORMAL_PHYSICS_STEP).
void TimeManager::setScale(float scale) { engine().setTimeScale(scale); }

void TimeManager::DoSlowmotion() {
  setScale(slowdownFactor);
  restoreNormalTime = true;
}

void TimeManager::SetSlowmotion() { setScale(forcedSlowdownFactor); }

void TimeManager::ResumeNormalTime() { setScale(1); }

void TimeManager::update() {
  const float scale = time().timeScale;
  if (scale >= 1 || !restoreNormalTime) return;
  // A zero length would never end the slowdown: treat it as an instant recovery.
  const float rise = slowdownLength > 0 ? time().unscaledDeltaTime / slowdownLength : 1.0f;
  const float next = scale + rise;
  if (next >= 1) {
    restoreNormalTime = false;
    setScale(1);
  } else {
    setScale(next);
  }
}

}  // namespace Quorral
