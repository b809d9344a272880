// TimeManager: the one owner of the engine's time scale. DoSlowmotion() drops to slowdownFactor and
// eases back to normal speed in real time by itself; SetSlowmotion() holds forcedSlowdownFactor until
// ResumeNormalTime(). Every change moves the physics step with the scale (0.02 s x scale), so physics
// keeps 50 steps per real second.
//
//   TimeManager::Instance()->DoSlowmotion();   // a bonus hit, a boss down
//
// Instance() is the instance of the engine running the calling code (engine::Engine::current()), so
// each game has its own. The first instance survives scene loads; a later one removes its own node
// when it starts.
#pragma once

#include "engine/core/core.h"

namespace Quorral {

class TimeManager : public engine::Component {
public:
  static constexpr float NORMAL_PHYSICS_STEP = 0.02f;  // seconds at time scale 1

  static TimeManager* Instance();  // null outside a running engine, or before one has started
  static void SetInstance(TimeManager* value);

  float forcedSlowdownFactor = 0;  // scene setting: the held slowdown's scale
  float slowdownFactor = 0.05f;    // scale at the start of the self-ending slowdown
  float slowdownLength = 2;        // real seconds the recovery from 0 to 1 would take

  void DoSlowmotion();
  void SetSlowmotion();
  void ResumeNormalTime();
  bool RestoreNormalTime() const { return restoreNormalTime; }

  void start() override;
  void update() override;
  void onDestroy() override;

private:
  void setScale(float scale);

  bool restoreNormalTime = false;
};

}  // namespace Quorral
