// Engine: the frame loop and the services that outlive a scene.
//
//   engine::Engine e(seed);
//   e.registerScene(0, buildBoot); e.registerScene(1, buildGame);
//   e.loadSceneNow(0);
//   while (running) { input.snapshot(...); e.frame(realSeconds); renderer.draw(e.scene()); }
//
// One frame runs the phases below in order; Engine::frame is the one place that order is written.
// Components' hooks run in the component phases; systems (physics, tweens, animators, input, UI,
// haptics: engine-wide services created on first use with system<T>()) register for the others with
// onPhase(), and within a phase run in the order they registered. Then a pending scene load.
#pragma once

#include <array>
#include <functional>
#include <map>
#include <memory>
#include <typeindex>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/random.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace engine {

// The phases of a frame, in the order they run. Before the frame the platform (or the headless script)
// has set the input snapshot; after it the window draws.
enum class Phase {
  FixedStep,    // per physics step, after the components' fixedStep(): the simulation and its callbacks
  Start,        // components' start() (also once before the fixed steps)
  Update,       // components' update()
  Routines,     // routines resume
  Pointer,      // the screen UI's pointer events and taps
  Tweens,       // tweens advance, their callbacks run
  Animation,    // animators evaluate
  Late,         // components' afterUpdate()
  Destruction,  // deferred destruction, delayed destroys that are due
  FrameEnd,     // ready for drawing and for the next frame's input
};
constexpr std::size_t kPhaseCount = static_cast<std::size_t>(Phase::FrameEnd) + 1;

class System {
public:
  virtual ~System() = default;
  virtual void sceneWillLoad() {}  // before the old scene's nodes are destroyed
};

class Engine {
public:
  explicit Engine(std::uint64_t seed = 1);
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  Scene& scene() { return *scene_; }
  Time& time() { return time_; }
  Random& random() { return random_; }

  void frame(double unscaledSeconds);

  // The engine that runs code on this thread: set while it runs a frame, loads a scene or is destroyed,
  // so that code reaching a service through a static (the game's saved progress, its slow-motion
  // singleton) reaches its own engine's, and two engines can run side by side. Null outside them.
  static Engine* current();
  // Makes `engine` the current one on this thread while it lives; the one before comes back after.
  // For code that runs between frames: set-up, tools, tests.
  class Running {
  public:
    explicit Running(Engine& engine);
    ~Running();
    Running(const Running&) = delete;
    Running& operator=(const Running&) = delete;

  private:
    Engine* previous_;
  };

  // The screen in pixels: the window's drawable size, or a virtual portrait screen when headless.
  glm::ivec2 screenSize() const { return screenSize_; }
  void setScreenSize(glm::ivec2 size) { screenSize_ = size; }
  void setTimeScale(float scale);  // also sets the physics step
  // Frames per second the game asks the platform for; 0 leaves it to the platform.
  void setTargetFrameRate(int framesPerSecond) { targetFrameRate_ = framesPerSecond > 0 ? framesPerSecond : 0; }
  int targetFrameRate() const { return targetFrameRate_; }
  std::function<void(float)> onTimeScaleChanged;  // the trace listens here

  // Scenes by build index.
  using SceneBuilder = std::function<void(Scene&)>;
  void registerScene(int buildIndex, SceneBuilder builder);
  void loadScene(int buildIndex);     // at the end of the current frame
  void loadSceneNow(int buildIndex);  // outside a frame: boot, tests
  bool hasScene(int buildIndex) const { return builders_.count(buildIndex) != 0; }
  Event<int> onSceneLoaded;  // after a scene's builder has run, with its build index

  template <class T>
  T& system() {
    auto it = systems_.find(std::type_index(typeid(T)));
    if (it != systems_.end()) return static_cast<T&>(*it->second);
    auto s = std::make_unique<T>(*this);
    T& ref = *s;
    order_.push_back(s.get());
    systems_.emplace(std::type_index(typeid(T)), std::move(s));
    return ref;
  }
  template <class T>
  T* findSystem() const {
    auto it = systems_.find(std::type_index(typeid(T)));
    return it == systems_.end() ? nullptr : static_cast<T*>(it->second.get());
  }

  // Runs `hook` in every frame's `phase` (time() holds the phase's step: the physics step inside
  // FixedStep, the frame's scaled time elsewhere). Systems register in their constructor.
  void onPhase(Phase phase, std::function<void()> hook);

  // A fixed-step remainder in [0, 1): how far the frame has come toward the next physics step.
  float fixedStepFraction() const;
  int lastFixedSteps() const { return lastFixedSteps_; }

private:
  Time time_;
  Random random_;
  glm::ivec2 screenSize_{540, 960};
  std::unique_ptr<Scene> scene_;
  std::map<int, SceneBuilder> builders_;
  std::map<std::type_index, std::unique_ptr<System>> systems_;
  std::vector<System*> order_;  // creation order
  std::array<std::vector<std::function<void()>>, kPhaseCount> hooks_;
  void run(Phase phase);
  double accumulator_ = 0;
  int pendingLoad_ = -1;
  int lastFixedSteps_ = 0;
  int targetFrameRate_ = 0;
};

}  // namespace engine
