#include "engine/anim/animator.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace engine {

namespace {

// Normalised lerp on the short way round: cheaper than slerp and indistinguishable at pose distances.
glm::quat nlerp(const glm::quat& a, glm::quat b, float t) {
  if (glm::dot(a, b) < 0) b = -b;
  return glm::normalize(glm::quat(a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t,
                                  a.z + (b.z - a.z) * t));
}

float clipLength(const StateDef& s) { return s.clip && s.clip->length > 0 ? s.clip->length : 1.0f; }

}  // namespace

void Animator::setup(std::shared_ptr<const Controller> controller, Skeleton skeleton) {
  assert(controller && !controller->layers.empty() && "an animator needs a controller with a base layer");
  controller_ = std::move(controller);
  skeleton_ = std::move(skeleton);

  values_.clear();
  for (const auto& p : controller_->parameters) values_.push_back(p.defaultValue);

  const std::size_t bones = skeleton_.size();
  rest_.rotations.resize(bones);
  rest_.positions.resize(bones);
  for (std::size_t i = 0; i < bones; ++i) {
    rest_.rotations[i] = skeleton_.bones[i].restRotation;
    rest_.positions[i] = skeleton_.bones[i].restPosition;
  }
  result_ = a_ = b_ = rest_;

  layers_.clear();
  bindings_.clear();
  for (std::size_t li = 0; li < controller_->layers.size(); ++li) {
    const LayerDef& def = controller_->layers[li];
    Layer layer;
    layer.current.state = def.states.empty() ? -1 : def.defaultState;
    layer.weight = li == 0 ? 1.0f : std::clamp(def.weight, 0.0f, 1.0f);
    layer.masked.assign(bones, def.mask.empty() ? 1 : 0);
    for (const auto& name : def.mask)
      if (int b = skeleton_.find(name); b >= 0) layer.masked[static_cast<std::size_t>(b)] = 1;
    layers_.push_back(std::move(layer));

    std::vector<Binding> perState;
    for (const auto& state : def.states) {
      Binding bind;
      if (state.clip) {
        for (const auto& t : state.clip->rotations) bind.rotationBones.push_back(skeleton_.find(t.bone));
        for (const auto& t : state.clip->positions) bind.positionBones.push_back(skeleton_.find(t.bone));
      }
      perState.push_back(std::move(bind));
    }
    bindings_.push_back(std::move(perState));
  }
}

void Animator::start() { engine().system<AnimatorSystem>().add(this); }

int Animator::slot(ParameterId id, ParameterKind kind) const {
  if (!controller_) return -1;
  int i = controller_->parameterIndex(id);
  if (i < 0 || controller_->parameters[static_cast<std::size_t>(i)].kind != kind) return -1;
  return i;
}

void Animator::setBool(ParameterId id, bool value) {
  if (int i = slot(id, ParameterKind::Bool); i >= 0) values_[static_cast<std::size_t>(i)] = value ? 1 : 0;
}

void Animator::setInteger(ParameterId id, int value) {
  if (int i = slot(id, ParameterKind::Int); i >= 0) values_[static_cast<std::size_t>(i)] = value;
}

void Animator::setTrigger(ParameterId id) {
  if (int i = slot(id, ParameterKind::Trigger); i >= 0) values_[static_cast<std::size_t>(i)] = 1;
}

void Animator::resetTrigger(ParameterId id) {
  if (int i = slot(id, ParameterKind::Trigger); i >= 0) values_[static_cast<std::size_t>(i)] = 0;
}

bool Animator::getBool(ParameterId id) const {
  int i = slot(id, ParameterKind::Bool);
  if (i < 0) i = slot(id, ParameterKind::Trigger);
  return i >= 0 && values_[static_cast<std::size_t>(i)] != 0;
}

int Animator::getInteger(ParameterId id) const {
  int i = slot(id, ParameterKind::Int);
  return i >= 0 ? values_[static_cast<std::size_t>(i)] : 0;
}

void Animator::setLayerWeight(int layer, float weight) {
  if (layer <= 0 || layer >= layerCount()) return;
  layers_[static_cast<std::size_t>(layer)].weight = std::isfinite(weight) ? std::clamp(weight, 0.0f, 1.0f) : 0.0f;
}

float Animator::layerWeight(int layer) const {
  if (layer < 0 || layer >= layerCount()) return 0;
  return layers_[static_cast<std::size_t>(layer)].weight;
}

std::string_view Animator::currentState(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  int s = layers_[static_cast<std::size_t>(layer)].current.state;
  return s < 0 ? std::string_view{} : std::string_view(controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s)].name);
}

std::string_view Animator::nextState(int layer) const {
  if (layer < 0 || layer >= layerCount()) return {};
  int s = layers_[static_cast<std::size_t>(layer)].next.state;
  return s < 0 ? std::string_view{} : std::string_view(controller_->layers[static_cast<std::size_t>(layer)].states[static_cast<std::size_t>(s)].name);
}

bool Animator::inTransition(int layer) const {
  return layer >= 0 && layer < layerCount() && layers_[static_cast<std::size_t>(layer)].next.state >= 0;
}

float Animator::stateSeconds(int layer) const {
  return layer >= 0 && layer < layerCount() ? layers_[static_cast<std::size_t>(layer)].current.seconds : 0.0f;
}

bool Animator::conditionsHold(const Transition& t) const {
  for (const auto& c : t.conditions) {
    int v = values_[static_cast<std::size_t>(c.parameter)];
    bool ok = false;
    switch (c.mode) {
      case Condition::Mode::If: ok = v != 0; break;
      case Condition::Mode::IfNot: ok = v == 0; break;
      case Condition::Mode::Equals: ok = v == c.threshold; break;
      case Condition::Mode::NotEqual: ok = v != c.threshold; break;
      case Condition::Mode::Greater: ok = v > c.threshold; break;
      case Condition::Mode::Less: ok = v < c.threshold; break;
    }
    if (!ok) return false;
  }
  return true;
}

bool Animator::canFire(const Transition& t, const Layer& layer, const LayerDef& def, float dt) const {
  const int cur = layer.current.state;
  if (t.from != Transition::ANY_STATE && t.from != cur) return false;
  if (t.from == Transition::ANY_STATE && t.to == cur && !t.canTransitionToSelf) return false;
  if (t.hasExitTime) {
    const StateDef& s = def.states[static_cast<std::size_t>(cur)];
    const float len = clipLength(s);
    const float now = layer.current.seconds / len;
    const float before = (layer.current.seconds - dt * s.speed) / len;
    const bool loops = s.clip && s.clip->loop;
    // A looping state passes its exit time once a loop; a clip that ends stays past it.
    bool reached = loops ? std::floor(now - t.exitTime) > std::floor(before - t.exitTime) && now >= t.exitTime
                         : now >= t.exitTime;
    if (!reached) return false;
  }
  return conditionsHold(t);
}

void Animator::step(Layer& layer, const LayerDef& def, float dt) {
  if (layer.current.state < 0) return;
  layer.current.seconds += dt * def.states[static_cast<std::size_t>(layer.current.state)].speed;
  if (layer.next.state >= 0) {
    layer.next.seconds += dt * def.states[static_cast<std::size_t>(layer.next.state)].speed;
    layer.fade += dt;
    if (layer.fade < layer.fadeDuration) return;
    layer.current = layer.next;
    layer.next = Play{};
    layer.fade = layer.fadeDuration = 0;
  }
  for (const auto& t : def.transitions) {
    if (!canFire(t, layer, def, dt)) continue;
    for (const auto& c : t.conditions)
      if (controller_->parameters[static_cast<std::size_t>(c.parameter)].kind == ParameterKind::Trigger)
        values_[static_cast<std::size_t>(c.parameter)] = 0;
    if (t.duration > 0) {
      layer.next = Play{t.to, 0.0f};
      layer.fade = 0;
      layer.fadeDuration = t.duration;
    } else {
      layer.current = Play{t.to, 0.0f};
    }
    return;
  }
}

void Animator::samplePlay(const Play& play, const LayerDef& def, const std::vector<Binding>& bindings, Pose& pose) const {
  const StateDef& state = def.states[static_cast<std::size_t>(play.state)];
  if (!state.clip) return;
  const Clip& clip = *state.clip;
  const float t = clip.localTime(play.seconds);
  const Binding& bind = bindings[static_cast<std::size_t>(play.state)];
  for (std::size_t i = 0; i < clip.rotations.size(); ++i)
    if (int b = bind.rotationBones[i]; b >= 0)
      pose.rotations[static_cast<std::size_t>(b)] = rest_.rotations[static_cast<std::size_t>(b)] * clip.sample(clip.rotations[i], t);
  for (std::size_t i = 0; i < clip.positions.size(); ++i)
    if (int b = bind.positionBones[i]; b >= 0)
      pose.positions[static_cast<std::size_t>(b)] = rest_.positions[static_cast<std::size_t>(b)] + clip.sample(clip.positions[i], t);
}

void Animator::evaluate(float dt) {
  if (!controller_) return;
  for (std::size_t li = 0; li < layers_.size(); ++li) step(layers_[li], controller_->layers[li], dt);

  const std::size_t bones = skeleton_.size();
  result_.rotations = rest_.rotations;
  result_.positions = rest_.positions;
  for (std::size_t li = 0; li < layers_.size(); ++li) {
    const Layer& layer = layers_[li];
    const LayerDef& def = controller_->layers[li];
    if (layer.current.state < 0 || (li > 0 && layer.weight <= 0)) continue;
    a_.rotations = result_.rotations;
    a_.positions = result_.positions;
    samplePlay(layer.current, def, bindings_[li], a_);
    if (layer.next.state >= 0) {
      b_.rotations = result_.rotations;
      b_.positions = result_.positions;
      samplePlay(layer.next, def, bindings_[li], b_);
      const float f = std::clamp(layer.fade / layer.fadeDuration, 0.0f, 1.0f);
      for (std::size_t k = 0; k < bones; ++k) {
        a_.rotations[k] = nlerp(a_.rotations[k], b_.rotations[k], f);
        a_.positions[k] += (b_.positions[k] - a_.positions[k]) * f;
      }
    }
    const float w = li == 0 ? 1.0f : layer.weight;
    for (std::size_t k = 0; k < bones; ++k) {
      if (li > 0 && !layer.masked[k]) continue;
      result_.rotations[k] = w >= 1 ? a_.rotations[k] : nlerp(result_.rotations[k], a_.rotations[k], w);
      result_.positions[k] += (a_.positions[k] - result_.positions[k]) * w;
    }
  }
  for (std::size_t k = 0; k < bones; ++k)
    if (Node* n = skeleton_.bones[k].node.get()) {
      n->setLocalRotation(result_.rotations[k]);
      n->setLocalPosition(result_.positions[k]);
    }
}

void AnimatorSystem::add(Animator* animator) { animators_.emplace_back(animator); }

void AnimatorSystem::animate(float dt) {
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a.present(); });
  for (std::size_t i = 0; i < animators_.size(); ++i)
    if (Animator* a = animators_[i].get(); a && a->isActiveAndEnabled()) a->evaluate(dt);
}

}  // namespace engine
