/*
 * Turns requests for tweens into TweenRecords and hands them to the engine's TweenSystem, which
 * returns the id that a handle keeps. A creation function only describes the change: start values
 * are not read here but in beginTween, once the tween starts. Handles own no tween; their setters
 * look the record up again by id at each call and do nothing when it is gone. The typed getters
 * and setters of value tweens are wrapped to work on a vec4, so one record type serves them all.
 */
#include "engine/tween/tween.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "engine/core/scene.h"

namespace engine {

namespace {

// Fills in what the node tweens share; the caller adds the end values for its kind. The default
// ease is copied here, so a kind that must run linearly has to overwrite it afterwards. The
// lifetime is stored beside the raw pointer so that the node's end can be noticed without touching
// the node.
TweenRecord forNode(TweenKind kind, Node& node, float seconds) {
  TweenRecord r;
  r.kind = kind;
  r.ease = tween::system(node.scene().engine()).defaultEase();
  // A negative length counts as zero, which means done at the next update.
  r.duration = std::max(seconds, 0.0f);
  r.node = &node;
  r.target = &node;
  r.targetLife = node.lifetime();
  return r;
}

Tween add(Engine& engine, TweenRecord r) {
  TweenSystem& s = tween::system(engine);
  return Tween(s, s.add(std::move(r)));
}

Tween add(Node& node, TweenRecord r) { return add(node.scene().engine(), std::move(r)); }

Tween moveAxis(Node& node, int axis, float value, float seconds) {
  TweenRecord r = forNode(TweenKind::MoveAxis, node, seconds);
  r.axis = axis;
  // The end value sits in to.x whichever axis is moved; beginTween and applyTween use from.x and
  // to.x in the same way.
  r.to.x = value;
  return add(node, std::move(r));
}

Tween shake(Node& node, float seconds, const glm::vec3& strength, int vibrato, float randomness, bool fadeOut) {
  TweenRecord r = forNode(TweenKind::ShakeRotation, node, seconds);
  r.ease = Ease::Linear;
  r.amount = strength;
  // Shakes per second become a whole number of shakes, at least one: 10 a second over 0.25 s is
  // 2.5, which lround takes to 3. The clamped duration is used, so a negative length can't give a
  // negative count.
  r.count = std::max(1, static_cast<int>(std::lround(static_cast<double>(vibrato) * r.duration)));
  r.randomness = randomness;
  r.fadeOut = fadeOut;
  // Drawn once and kept in the record, because shakeOffset works out its extremes anew at each
  // step and needs the same seed to find the same ones.
  r.seed = node.scene().engine().random().next();
  return add(node, std::move(r));
}

// The counterpart of forNode for values of any object. It sets no node, as the value kinds reach
// their target only through get and set. Both pointers in owner must be valid during the call.
TweenRecord forValue(TweenOwner owner, float seconds) {
  TweenRecord r;
  r.kind = TweenKind::Value;
  r.ease = tween::system(*owner.engine).defaultEase();
  r.duration = std::max(seconds, 0.0f);
  r.target = owner.object;
  r.targetLife = owner.object->lifetime();
  return r;
}

}  // namespace

// Handles.

TweenRecord* Tween::record() const {
  // Null both when the manager is gone and when it no longer knows the id. Callers use the pointer
  // at once and don't keep it.
  TweenSystem* s = system();
  return s ? s->find(id_) : nullptr;
}

bool Tween::active() const { return record() != nullptr; }

void Tween::kill(bool complete) {
  if (TweenSystem* s = system()) s->kill(id_, complete);
}

Tween& Tween::setEase(Ease e) {
  if (TweenRecord* r = record()) {
    assert(r->kind != TweenKind::Sequence && "a sequence's tweens keep their own eases");
    r->ease = e;
  }
  return *this;
}

Tween& Tween::setDelay(float seconds) {
  if (TweenRecord* r = record()) r->delayLeft = std::max(seconds, 0.0f);
  return *this;
}

Tween& Tween::setLoops(int loops) {
  if (TweenRecord* r = record()) {
    assert(!(r->inSequence && loops < 0) && "a tween inside a sequence must end");
    // Any negative count is stored as -1. Where asserts are compiled out, an endless loop inside a
    // sequence is ignored and the earlier count stays.
    if (!(r->inSequence && loops < 0)) r->loops = loops < 0 ? -1 : loops;
  }
  return *this;
}

Tween& Tween::setRealTime(bool realTime) {
  if (TweenRecord* r = record()) r->realTime = realTime;
  return *this;
}

Tween& Tween::bindTo(const Object& owner) {
  // There is one slot, so a second call replaces the earlier owner. The target's own lifetime is
  // held separately in targetLife.
  if (TweenRecord* r = record()) r->boundLife = owner.lifetime();
  return *this;
}

Tween& Tween::onComplete(std::function<void()> call) {
  // A second call replaces the earlier callback; the two are not chained.
  if (TweenRecord* r = record()) r->onComplete = std::move(call);
  return *this;
}

Sequence& Sequence::append(Tween tween) {
  // An id means something only to the manager that gave it out, so a tween of another engine is
  // left out, as is one whose manager is gone. The last argument tells join (true) from append
  // (false).
  if (TweenSystem* s = system(); s && tween.system() == s) s->append(id(), tween.id(), false);
  return *this;
}

Sequence& Sequence::join(Tween tween) {
  if (TweenSystem* s = system(); s && tween.system() == s) s->append(id(), tween.id(), true);
  return *this;
}

Sequence& Sequence::appendInterval(float seconds) {
  if (TweenSystem* s = system()) s->appendInterval(id(), seconds);
  return *this;
}

Sequence& Sequence::appendCallback(std::function<void()> call) {
  if (TweenSystem* s = system()) s->appendCallback(id(), std::move(call));
  return *this;
}

// Creation.

namespace tween {

TweenSystem& system(Engine& engine) { return engine.system<TweenSystem>(); }

Tween move(Node& node, const glm::vec3& to, float seconds) {
  TweenRecord r = forNode(TweenKind::Move, node, seconds);
  r.to = glm::vec4(to, 0);
  return add(node, std::move(r));
}

Tween localMove(Node& node, const glm::vec3& to, float seconds) {
  TweenRecord r = forNode(TweenKind::LocalMove, node, seconds);
  r.to = glm::vec4(to, 0);
  return add(node, std::move(r));
}

Tween moveX(Node& node, float x, float seconds) { return moveAxis(node, 0, x, seconds); }
Tween moveY(Node& node, float y, float seconds) { return moveAxis(node, 1, y, seconds); }
Tween moveZ(Node& node, float z, float seconds) { return moveAxis(node, 2, z, seconds); }

Tween jump(Node& node, const glm::vec3& to, float power, int hops, float seconds) {
  TweenRecord r = forNode(TweenKind::Jump, node, seconds);
  r.to = glm::vec4(to, 0);
  r.power = power;
  // At least one hop, or the node would have no arc to follow.
  r.count = std::max(hops, 1);
  return add(node, std::move(r));
}

Tween rotate(Node& node, const glm::quat& to, float seconds) {
  TweenRecord r = forNode(TweenKind::Rotate, node, seconds);
  // slerp expects unit quaternions, so a scaled input is normalized here once rather than at each
  // step.
  r.qTo = glm::normalize(to);
  return add(node, std::move(r));
}

Tween rotateEuler(Node& node, const glm::vec3& degrees, float seconds) {
  return rotate(node, glm::quat(glm::radians(degrees)), seconds);
}

Tween lookAt(Node& node, const glm::vec3& point, float seconds) {
  TweenRecord r = forNode(TweenKind::LookAt, node, seconds);
  // The end rotation depends on the pose at the start, so only the point is stored, in amount;
  // beginTween derives qTo from it.
  r.amount = point;
  return add(node, std::move(r));
}

Tween scale(Node& node, const glm::vec3& to, float seconds) {
  TweenRecord r = forNode(TweenKind::Scale, node, seconds);
  r.to = glm::vec4(to, 0);
  return add(node, std::move(r));
}

Tween scale(Node& node, float to, float seconds) { return scale(node, glm::vec3(to), seconds); }

Tween punchScale(Node& node, const glm::vec3& punch, float seconds, int vibrato, float elasticity) {
  TweenRecord r = forNode(TweenKind::PunchScale, node, seconds);
  // Replaces the default ease from forNode: punchWave shapes the motion itself, and a second curve
  // on top would make the swings uneven in time.
  r.ease = Ease::Linear;
  r.amount = punch;
  r.count = std::max(vibrato, 1);
  r.elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  return add(node, std::move(r));
}

Tween shakeRotation(Node& node, float seconds, const glm::vec3& strength, int vibrato, float randomness, bool fadeOut) {
  return shake(node, seconds, strength, vibrato, randomness, fadeOut);
}

Tween shakeRotation(Node& node, float seconds, float strength, int vibrato, float randomness, bool fadeOut) {
  return shake(node, seconds, glm::vec3(strength), vibrato, randomness, fadeOut);
}

Tween to(TweenOwner owner, std::function<float()> get, std::function<void(float)> set, float end, float seconds) {
  TweenRecord r = forValue(owner, seconds);
  // The value travels in x and the unused components are 0 at both ends, so interpolating them
  // changes nothing.
  r.get = [get = std::move(get)] { return glm::vec4(get(), 0, 0, 0); };
  r.set = [set = std::move(set)](const glm::vec4& v) { set(v.x); };
  r.to = glm::vec4(end, 0, 0, 0);
  return add(*owner.engine, std::move(r));
}

Tween to(TweenOwner owner, std::function<glm::vec2()> get, std::function<void(const glm::vec2&)> set,
         const glm::vec2& end, float seconds) {
  TweenRecord r = forValue(owner, seconds);
  r.get = [get = std::move(get)] { return glm::vec4(get(), 0, 0); };
  r.set = [set = std::move(set)](const glm::vec4& v) { set(glm::vec2(v)); };
  r.to = glm::vec4(end, 0, 0);
  return add(*owner.engine, std::move(r));
}

Tween to(TweenOwner owner, std::function<glm::vec3()> get, std::function<void(const glm::vec3&)> set,
         const glm::vec3& end, float seconds) {
  TweenRecord r = forValue(owner, seconds);
  r.get = [get = std::move(get)] { return glm::vec4(get(), 0); };
  r.set = [set = std::move(set)](const glm::vec4& v) { set(glm::vec3(v)); };
  r.to = glm::vec4(end, 0);
  return add(*owner.engine, std::move(r));
}

Tween to(TweenOwner owner, std::function<glm::vec4()> get, std::function<void(const glm::vec4&)> set,
         const glm::vec4& end, float seconds) {
  TweenRecord r = forValue(owner, seconds);
  r.get = std::move(get);
  r.set = std::move(set);
  r.to = end;
  return add(*owner.engine, std::move(r));
}

Tween to(TweenOwner owner, std::function<glm::quat()> get, std::function<void(const glm::quat&)> set,
         const glm::quat& end, float seconds) {
  TweenRecord r = forValue(owner, seconds);
  // Overrides the kind set by forValue so that applyTween uses slerp; blending the four components
  // separately would not keep a unit quaternion.
  r.kind = TweenKind::ValueQuat;
  r.get = [get = std::move(get)] {
    const glm::quat q = get();
    return glm::vec4(q.x, q.y, q.z, q.w);
  };
  // The vec4 holds x, y, z, w, but the glm::quat constructor takes w first. This order must match
  // the getter above, the end value below and pack and unpack in tween_kinds.cpp.
  r.set = [set = std::move(set)](const glm::vec4& v) { set(glm::quat(v.w, v.x, v.y, v.z)); };
  r.to = glm::vec4(end.x, end.y, end.z, end.w);
  return add(*owner.engine, std::move(r));
}

Sequence sequence(Engine& engine) {
  // Built by hand because a sequence has no node or owner of its own; the lifetimes that matter
  // are those of the tweens put into it. Linear, so that its items run at their own pace.
  TweenRecord r;
  r.kind = TweenKind::Sequence;
  r.ease = Ease::Linear;
  TweenSystem& s = system(engine);
  return Sequence(s, s.add(std::move(r)));
}

void killAll(Engine& engine, bool complete) { system(engine).killAll(complete); }
void pauseAll(Engine& engine) { system(engine).pauseAll(); }
void playAll(Engine& engine) { system(engine).playAll(); }
void clear(Engine& engine) { system(engine).clear(); }
std::size_t activeCount(Engine& engine) { return system(engine).activeCount(); }
// The owner supplies both halves of the question: which manager to ask and which object the tweens
// must belong to.
int killTweensOf(TweenOwner target, bool complete) { return system(*target.engine).killTweensOf(*target.object, complete); }
void setDefaultEase(Engine& engine, Ease e) { system(engine).setDefaultEase(e); }

}  // namespace tween

}  // namespace engine
