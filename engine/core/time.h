// Time: the clock of one frame. Scaled time drives game logic, tweens and waits; unscaled time drives
// what must ignore slow motion. The physics step follows the time scale (0.02 s x scale) so that physics
// keeps 50 steps per real second in slow motion.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
  float timeScale = 1.0f;             // 1 = normal speed, 0 = paused
  float baseFixedDeltaTime = 0.02f;   // seconds of physics step at time scale 1
  float fixedDeltaTime = 0.02f;       // seconds of game time per physics step (base x scale)
  float maximumDeltaTime = 1.0f / 3;  // seconds; longer frames are clamped
  int maxFixedStepsPerFrame = 8;      // a slow frame never runs more physics steps than this

  float deltaTime = 0.0f;          // seconds of scaled time in this frame (the step length inside fixedStep)
  float unscaledDeltaTime = 0.0f;  // seconds of real time in this frame, clamped
  double time = 0.0;               // seconds of scaled time since the engine started
  double unscaledTime = 0.0;       // seconds of real time since the engine started
  double fixedTime = 0.0;          // seconds of scaled time consumed by physics steps
  std::uint64_t frameCount = 0;    // frames begun so far; the first frame is 1
  bool inFixedStep = false;

  void setTimeScale(float scale) {
    timeScale = scale < 0 ? 0 : scale;
    fixedDeltaTime = baseFixedDeltaTime * timeScale;
  }
};

}  // namespace engine
