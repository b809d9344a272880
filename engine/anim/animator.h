// Animator: the component that runs a controller on a skeleton.
//
//   auto* animator = figure->addComponent<engine::Animator>();
//   animator->setup(controller, skeleton);
//   const engine::ParameterId running = engine::parameterId("Running");  // once, at start
//   animator->setBool(running, true);
//   animator->setLayerWeight(1, 0.5f);
//
// Animators evaluate in the engine's animate phase (after update, routines and tweens, before
// afterUpdate) through AnimatorSystem. A disabled animator, or one on an inactive node, leaves the
// bones where they are and does not advance. Parameters and layer weights can be set at any time, also
// before the component starts; an unknown id is ignored. A trigger stays set until a transition that
// tests it fires. While a layer cross-fades it takes no other transition.
#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/controller.h"
#include "engine/anim/skeleton.h"
#include "engine/core/component.h"
#include "engine/core/engine.h"

namespace engine {

class Animator : public Component {
public:
  void setup(std::shared_ptr<const Controller> controller, Skeleton skeleton);

  void setBool(ParameterId id, bool value);
  void setInteger(ParameterId id, int value);
  void setTrigger(ParameterId id);
  void resetTrigger(ParameterId id);
  bool getBool(ParameterId id) const;    // bools and triggers
  int getInteger(ParameterId id) const;

  int layerCount() const { return static_cast<int>(layers_.size()); }
  void setLayerWeight(int layer, float weight);  // clamped to 0..1; layer 0 stays 1
  float layerWeight(int layer) const;

  // What a layer plays: its current state, and while cross-fading, the state it fades to.
  std::string_view currentState(int layer) const;
  std::string_view nextState(int layer) const;  // empty when not fading
  bool inTransition(int layer) const;
  float stateSeconds(int layer) const;  // seconds the current state has played

  const Skeleton& skeleton() const { return skeleton_; }
  const Controller* controller() const { return controller_.get(); }

  // One step of dt seconds: transitions, then the pose written to the bone nodes.
  void evaluate(float dt);

  void start() override;

private:
  struct Binding {  // a clip's tracks to bone indices (-1: bone absent)
    std::vector<int> rotationBones, positionBones;
  };
  struct Play {
    int state = -1;
    float seconds = 0;
  };
  struct Layer {
    Play current, next;  // next.state >= 0 while cross-fading
    float fade = 0, fadeDuration = 0;
    float weight = 1;
    std::vector<char> masked;  // per bone
  };
  struct Pose {
    std::vector<glm::quat> rotations;
    std::vector<glm::vec3> positions;
  };

  void step(Layer& layer, const LayerDef& def, float dt);
  bool canFire(const Transition& t, const Layer& layer, const LayerDef& def, float dt) const;
  bool conditionsHold(const Transition& t) const;
  void samplePlay(const Play& play, const LayerDef& def, const std::vector<Binding>& bindings, Pose& pose) const;
  int slot(ParameterId id, ParameterKind kind) const;

  std::shared_ptr<const Controller> controller_;
  Skeleton skeleton_;
  std::vector<int> values_;  // per parameter
  std::vector<Layer> layers_;
  std::vector<std::vector<Binding>> bindings_;  // per layer, per state
  Pose rest_, result_, a_, b_;
};

// Evaluates every started, active and enabled animator once a frame, in creation order.
class AnimatorSystem : public System {
public:
  explicit AnimatorSystem(Engine& engine) {
    engine.onPhase(Phase::Animation, [this, &engine] { animate(engine.time().deltaTime); });
  }
  void animate(float dt);
  void add(Animator* animator);

private:
  std::vector<Ref<Animator>> animators_;
};

}  // namespace engine
