// Test fixtures for the engine core: a component that logs its hooks (with optional actions run inside
// them), a system that logs its phases, and a helper that runs frames.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/core.h"

namespace core_test {

struct Log {
  std::vector<std::string> lines;
  void add(std::string s) { lines.push_back(std::move(s)); }
  std::vector<std::string> take() { return std::exchange(lines, {}); }
};

class Recorder : public engine::Component {
public:
  Recorder(Log& log, std::string name) : log_(&log), name_(std::move(name)) {}

  std::function<void()> whenStart, whenUpdate, whenDestroy, whenFixedStep;
  int updates = 0;
  int fixedSteps = 0;

  void start() override { hook("start", whenStart); }
  void update() override {
    ++updates;
    hook("update", whenUpdate);
  }
  void afterUpdate() override { hook("afterUpdate", nullptr); }
  void fixedStep() override {
    ++fixedSteps;
    hook("fixedStep", whenFixedStep);
  }
  void onEnable() override { hook("onEnable", nullptr); }
  void onDisable() override { hook("onDisable", nullptr); }
  void onDestroy() override { hook("onDestroy", whenDestroy); }

private:
  void hook(const char* what, const std::function<void()>& action) {
    log_->add(name_ + "." + what);
    if (action) action();
  }
  Log* log_;
  std::string name_;
};

class RecordingSystem : public engine::System {
public:
  explicit RecordingSystem(engine::Engine& engine) {
    engine.onPhase(engine::Phase::FixedStep, [this] { add("physicsStep"); });
    engine.onPhase(engine::Phase::Pointer, [this] { add("pointer"); });
    engine.onPhase(engine::Phase::Tweens, [this] { add("tweens"); });
    engine.onPhase(engine::Phase::Animation, [this] { add("animate"); });
    engine.onPhase(engine::Phase::FrameEnd, [this] { add("endOfFrame"); });
  }
  Log* log = nullptr;

private:
  void add(const char* s) {
    if (log) log->add(std::string("system.") + s);
  }
};

inline void runFrames(engine::Engine& e, int count, double seconds = 1.0 / 60) {
  for (int i = 0; i < count; ++i) e.frame(seconds);
}

// An engine with an empty scene and a log (declared first: the engine's teardown still logs).
class CoreTest : public testing::Test {
protected:
  Log log;
  engine::Engine engine{7};
  engine::Scene& scene = engine.scene();

  Recorder* recorder(const std::string& name, engine::Node* parent = nullptr) {
    return scene.createNode(name, parent)->addComponent<Recorder>(log, name);
  }
};

}  // namespace core_test
