#include "engine/core/engine.h"

#include <algorithm>
#include <cstdio>

namespace engine {

namespace {
constexpr double kStepEpsilon = 1e-7;
thread_local Engine* t_current = nullptr;
}  // namespace

Engine* Engine::current() { return t_current; }

Engine::Running::Running(Engine& engine) : previous_(t_current) { t_current = &engine; }

Engine::Running::~Running() { t_current = previous_; }

Engine::Engine(std::uint64_t seed) : random_(seed) {
  scene_ = std::make_unique<Scene>(*this);
}

Engine::~Engine() {
  Running running(*this);
  scene_.reset();  // components' destroy hooks still see every system
  for (auto& hooks : hooks_) hooks.clear();
  for (auto it = order_.rbegin(); it != order_.rend(); ++it) {
    for (auto s = systems_.begin(); s != systems_.end(); ++s)
      if (s->second.get() == *it) {
        systems_.erase(s);
        break;
      }
  }
}

void Engine::setTimeScale(float scale) {
  if (scale == time_.timeScale) return;
  // The part of a step already gathered keeps its share of the step: a drop from 1 to 0.05 would
  // otherwise turn the backlog of one normal step into twenty slow ones in a single frame.
  const float oldStep = time_.fixedDeltaTime;
  time_.setTimeScale(scale);
  if (oldStep > 0) accumulator_ *= time_.fixedDeltaTime / oldStep;
  if (onTimeScaleChanged) onTimeScaleChanged(time_.timeScale);
}

float Engine::fixedStepFraction() const {
  if (time_.fixedDeltaTime <= 0) return 0;
  return static_cast<float>(std::clamp(accumulator_ / time_.fixedDeltaTime, 0.0, 1.0));
}

void Engine::frame(double unscaledSeconds) {
  Running running(*this);
  Time& t = time_;
  ++t.frameCount;
  const float real = static_cast<float>(std::clamp(unscaledSeconds, 0.0, static_cast<double>(t.maximumDeltaTime)));
  const float scaled = real * t.timeScale;
  t.unscaledDeltaTime = real;
  t.unscaledTime += real;
  t.time += scaled;

  // Components made before this frame start before its physics, so none of them meets a contact
  // callback unstarted; the pass after the fixed steps catches any that became active meanwhile.
  run(Phase::Start);

  // Fixed steps drained from the accumulator; the step follows the time scale, which a step may change.
  accumulator_ += scaled;
  lastFixedSteps_ = 0;
  while (t.fixedDeltaTime > 0 && accumulator_ + kStepEpsilon >= t.fixedDeltaTime) {
    if (lastFixedSteps_ == t.maxFixedStepsPerFrame) {
      accumulator_ = 0;  // a frame too slow to catch up drops the backlog
      break;
    }
    const float step = t.fixedDeltaTime;
    t.inFixedStep = true;
    t.deltaTime = step;
    run(Phase::FixedStep);
    t.inFixedStep = false;
    accumulator_ -= step;
    t.fixedTime += step;
    ++lastFixedSteps_;
  }
  if (t.fixedDeltaTime <= 0) accumulator_ = 0;
  t.deltaTime = scaled;

  for (Phase phase : {Phase::Start, Phase::Update, Phase::Routines, Phase::Pointer, Phase::Tweens, Phase::Animation,
                      Phase::Late, Phase::Destruction, Phase::FrameEnd})
    run(phase);

  if (pendingLoad_ >= 0) {
    const int index = pendingLoad_;
    pendingLoad_ = -1;
    loadSceneNow(index);
  }
}

void Engine::onPhase(Phase phase, std::function<void()> hook) {
  hooks_[static_cast<std::size_t>(phase)].push_back(std::move(hook));
}

void Engine::run(Phase phase) {
  switch (phase) {  // the components' part of a phase comes before the systems'
    case Phase::FixedStep: scene_->runFixedStep(); break;
    case Phase::Start: scene_->runStart(); break;
    case Phase::Update: scene_->runUpdate(); break;
    case Phase::Routines: scene_->runRoutines(); break;
    case Phase::Late: scene_->runAfterUpdate(); break;
    case Phase::Destruction: scene_->runDestruction(); break;
    default: break;
  }
  // By index: a hook may create a system, which registers hooks of its own.
  auto& hooks = hooks_[static_cast<std::size_t>(phase)];
  for (std::size_t i = 0; i < hooks.size(); ++i) {
    const std::function<void()> hook = hooks[i];  // the list may grow while it runs
    hook();
  }
}

void Engine::registerScene(int buildIndex, SceneBuilder builder) { builders_[buildIndex] = std::move(builder); }

void Engine::loadScene(int buildIndex) { pendingLoad_ = buildIndex; }

void Engine::loadSceneNow(int buildIndex) {
  auto it = builders_.find(buildIndex);
  if (it == builders_.end()) {
    std::fprintf(stderr, "quorral: no scene with build index %d\n", buildIndex);
    return;
  }
  Running running(*this);
  for (auto* s : order_) s->sceneWillLoad();
  scene_->clearForLoad(buildIndex);
  it->second(*scene_);
  onSceneLoaded.raise(buildIndex);
}

}  // namespace engine
