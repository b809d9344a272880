// Tweens: timed changes of a node's placement or of any value, with sequences and completion callbacks.
//
//   using namespace engine;
//   tween::move(node(), target, 0.5f).onComplete([this] { arrived(); });       // default ease: out-quad
//   tween::jump(node(), landing, 2.0f, 1, 0.8f);                                // power 2 above the line, 1 hop
//   tween::punchScale(label, glm::vec3(3), 0.5f, 2, 1.0f);
//   Sequence route = tween::sequence(engine());
//   route.append(tween::move(heli, a, 2)).join(tween::rotate(heli, ra, 2)).appendInterval(0.5f);
//   route.setLoops(-1);                                                         // every lap starts from the first pose
//   tween::to(group, [&group] { return group.alpha(); }, [&group](float a) { group.setAlpha(a); }, 0.0f, 0.25f);
//
// Rules:
// - One manager per engine (TweenSystem): a tween goes to the manager of its target's engine, a
//   sequence and the manager-wide calls name the engine; tweens advance in the engine's tweens phase,
//   in scaled time unless setRealTime().
// - A tween starts at the first update after the call that made it, and completes at the earliest in
//   that update: a zero-length tween completes at the next update, never inside the call. Tweens made
//   during an update (in a callback) start at the next one.
// - Start values are read when the tween starts (after its delay), so a tween goes from wherever the
//   target is then.
// - A tween whose node, owner or bindTo() object is destroyed is dropped: it never touches the target
//   again and never calls back. A sequence is dropped when the target of any of its tweens is.
// - Callbacks may create, kill or clear tweens, the whole manager included.
// - Punch and shake run linearly unless given an ease; every other kind starts with the manager's
//   default ease (out-quad, until setDefaultEase()).
//
// Thin wrappers for other services are built on tween::to() and live with their types, e.g.
// tween::fade(CanvasGroup&, alpha, seconds), tween::fadeColorAlpha(Image&, alpha, seconds),
// tween::color(Image&, rgba, seconds), tween::fill(Image&, amount, seconds),
// tween::anchorPos(RectTransform&, position, seconds) in engine/ui, and
// tween::fieldOfView(Camera&, degrees, seconds) in engine/render: owner = the component itself.
#pragma once

#include <cstddef>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "engine/core/node.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_record.h"
#include "engine/tween/tween_system.h"

namespace engine {

// A handle to one tween or sequence. It reads "inactive" once the tween has completed or been killed,
// or the manager cleared; every operation on an inactive handle does nothing. Setters apply before the
// tween starts (delay, loops) or at any time (ease, callback, real time).
class Tween {
public:
  Tween() = default;
  Tween(TweenSystem& system, TweenId id) : system_(&system), systemLife_(system.lifetime()), id_(id) {}

  bool active() const;
  // Stops the tween. With complete, it first jumps to its end values and calls its completion callback
  // (a sequence runs every remaining item of the current repetition, callbacks included).
  void kill(bool complete = false);

  Tween& setEase(Ease e);  // not for sequences: their tweens keep their own eases
  Tween& setDelay(float seconds);
  // Repetitions, -1 for endless; each repetition starts again from the start values. Default 1.
  Tween& setLoops(int loops);
  Tween& setRealTime(bool realTime = true);  // unscaled time: ignores slow motion and pauses of the time scale
  Tween& bindTo(const Object& owner);        // also dropped when owner is destroyed (say, the callback's owner)
  Tween& onComplete(std::function<void()> call);

  TweenId id() const { return id_; }
  // The manager that holds the tween, or none once that manager (its engine) is gone.
  TweenSystem* system() const { return systemLife_ && systemLife_->alive ? system_ : nullptr; }

protected:
  TweenRecord* record() const;

private:
  TweenSystem* system_ = nullptr;
  std::shared_ptr<Lifetime> systemLife_;
  TweenId id_;
};

// Tweens one after another (append), alongside the previous item (join), pauses and callbacks.
// Items go in before the sequence starts, that is within the call that made it; a tween put into a
// sequence is driven by it from then on (its own delay becomes a gap before it).
class Sequence : public Tween {
public:
  Sequence() = default;
  Sequence(TweenSystem& system, TweenId id) : Tween(system, id) {}

  Sequence& append(Tween tween);
  Sequence& join(Tween tween);  // starts with the previously appended item
  Sequence& appendInterval(float seconds);
  Sequence& appendCallback(std::function<void()> call);
};

// Whose a value tween is: its lifetime bounds the tween's, and its engine runs it. A node or a
// component names its own engine; any other object (a material) comes with the engine to run in.
struct TweenOwner {
  TweenOwner(const Node& node) : engine(&node.scene().engine()), object(&node) {}
  TweenOwner(const Component& component) : engine(&component.engine()), object(&component) {}
  TweenOwner(Engine& e, const Object& o) : engine(&e), object(&o) {}
  Engine* engine;
  const Object* object;
};

namespace tween {

TweenSystem& system(Engine& engine);  // the engine's manager, created on first use

// Node placement. Positions and rotations are world values unless the name says local; scales are local.
Tween move(Node& node, const glm::vec3& to, float seconds);
Tween localMove(Node& node, const glm::vec3& to, float seconds);
Tween moveX(Node& node, float x, float seconds);  // one world coordinate; the others stay free
Tween moveY(Node& node, float y, float seconds);
Tween moveZ(Node& node, float z, float seconds);
// To `to` in `hops` hops, each peaking `power` above the straight line from start to end at its middle.
Tween jump(Node& node, const glm::vec3& to, float power, int hops, float seconds);
Tween rotate(Node& node, const glm::quat& to, float seconds);
Tween rotateEuler(Node& node, const glm::vec3& degrees, float seconds);  // euler angles as Node uses them
// Turns about the vertical axis only, until the node faces `point` (as seen when the turn starts).
Tween lookAt(Node& node, const glm::vec3& point, float seconds);
Tween scale(Node& node, const glm::vec3& to, float seconds);
Tween scale(Node& node, float to, float seconds);
// Swings the scale toward start + punch and back, `vibrato` oscillations, ending at the start scale.
// Elasticity 0..1: how far the swings go back past the start scale.
Tween punchScale(Node& node, const glm::vec3& punch, float seconds, int vibrato = 10, float elasticity = 1);
// Shakes the local rotation by up to `strength` degrees per axis, `vibrato` shakes per second,
// directions deviating by up to `randomness` degrees; ends at the start rotation.
Tween shakeRotation(Node& node, float seconds, const glm::vec3& strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);
Tween shakeRotation(Node& node, float seconds, float strength, int vibrato = 10, float randomness = 90,
                    bool fadeOut = true);

// Any value of a live object: the getter gives the start value when the tween starts, the setter gets
// each step. Neither is called once `owner` is destroyed.
//   tween::to({engine(), material}, [&] { return material.color; }, [&](const glm::vec4& c) { ... }, end, 0.3f);
Tween to(TweenOwner owner, std::function<float()> get, std::function<void(float)> set, float end, float seconds);
Tween to(TweenOwner owner, std::function<glm::vec2()> get, std::function<void(const glm::vec2&)> set,
         const glm::vec2& end, float seconds);
Tween to(TweenOwner owner, std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
         const glm::vec3& end, float seconds);
Tween to(TweenOwner owner, std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
         const glm::vec4& end, float seconds);  // colours
Tween to(TweenOwner owner, std::function<glm::quat()> get, std::function<void(const glm::quat&)> set,
         const glm::quat& end, float seconds);

Sequence sequence(Engine& engine);

// The engine's manager.
void killAll(Engine& engine, bool complete = false);
void pauseAll(Engine& engine);
void playAll(Engine& engine);
void clear(Engine& engine);  // kill every tween, empty the pools, restore the settings; stays usable
std::size_t activeCount(Engine& engine);
int killTweensOf(TweenOwner target, bool complete = false);  // in the target's engine
void setDefaultEase(Engine& engine, Ease e);

}  // namespace tween

}  // namespace engine
