// TweenSystem: the one tween manager of an engine, advanced in the engine's tweens phase.
// Game code reaches it through the free functions of tween.h; the handles (Tween, Sequence) call the
// id-based operations below. Records live in a pool of slots that is reused, so a frame of running
// tweens allocates nothing.
//
// Rules it keeps:
// - A tween is first advanced by the update after the call that made it; one created during an update
//   (in a callback) waits for the next update. So nothing completes inside the call that made it, not
//   even a tween of zero length.
// - A tween whose target (or bound owner) has been destroyed is dropped: never applied, never called back.
// - A callback may create, kill or clear tweens, the manager included.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween_record.h"

namespace engine {

class TweenSystem final : public System {
public:
  explicit TweenSystem(Engine& engine) : engine_(&engine) {
    engine.onPhase(Phase::Tweens, [this] { tweens(engine_->time().deltaTime, engine_->time().unscaledDeltaTime); });
  }
  ~TweenSystem() override { life_->alive = false; }
  // Handles hold this, so one that outlives the engine does nothing instead of dangling.
  const std::shared_ptr<Lifetime>& lifetime() const { return life_; }

  void tweens(float dt, float unscaledDt);  // the Tweens phase

  // Manager.
  void killAll(bool complete = false);
  void pauseAll();  // tweens made afterwards run
  void playAll();
  void clear();     // kills every tween, empties the pools and restores the settings; stays usable
  std::size_t activeCount() const;  // tweens and sequences alive, waiting or running (not their items)
  int killTweensOf(const Object& target, bool complete = false);  // sequences holding a tween of it too
  void setDefaultEase(Ease e) { defaultEase_ = e; }
  Ease defaultEase() const { return defaultEase_; }
  Engine& engine() const { return *engine_; }

  // The handles' side.
  TweenId add(TweenRecord record);
  TweenRecord* find(TweenId id);
  void kill(TweenId id, bool complete);
  void append(TweenId sequence, TweenId tween, bool join);
  void appendInterval(TweenId sequence, float seconds);
  void appendCallback(TweenId sequence, std::function<void()> call);

private:
  enum class Step { Running, Finished, Gone };
  Step step(TweenId id, double dt);
  Step stepSequence(TweenId id, double dt);
  bool runItems(TweenId id, double pos);  // false when the sequence went away in a callback
  void rewind(TweenRecord& sequence);
  void finishNow(TweenId id);              // apply the end, release, call back
  void release(std::uint32_t slot);
  bool alive(const TweenRecord& r);
  TweenRecord* sequenceToBuild(TweenId id);

  Engine* engine_;
  std::shared_ptr<Lifetime> life_ = std::make_shared<Lifetime>();
  std::vector<TweenRecord> slots_;
  std::vector<std::uint32_t> free_;
  std::vector<TweenId> running_;  // top-level tweens in creation order; stale ids swept after each update
  std::uint64_t epoch_ = 0;       // bumped by clear(), which ends an update in progress
  Ease defaultEase_ = Ease::OutQuad;
};

}  // namespace engine
