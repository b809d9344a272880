// Controller: the state machine an animator runs, shared by every figure that uses it.
// Parameters are bool, int or trigger (a bool that the transition using it consumes). Each layer has
// states (each plays a clip, or none: an empty state passes the layers below through), transitions
// with conditions on parameters, an optional exit time and a cross-fade, and a bone mask. Layer 0 is
// the base; a higher layer overrides the masked bones by its weight.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/clip.h"
#include "engine/anim/parameter_hash.h"

namespace engine {

enum class ParameterKind { Bool, Int, Trigger };

struct ParameterDef {
  std::string name;
  ParameterId id = 0;
  ParameterKind kind = ParameterKind::Bool;
  int defaultValue = 0;  // bools and triggers: 0 or 1
};

struct Condition {
  enum class Mode { If, IfNot, Equals, NotEqual, Greater, Less };
  int parameter = 0;  // index into Controller::parameters
  Mode mode = Mode::If;
  int threshold = 0;  // ints only
};

struct Transition {
  static constexpr int ANY_STATE = -1;
  int from = ANY_STATE;  // state index, or ANY_STATE
  int to = 0;
  std::vector<Condition> conditions;  // all must hold
  bool hasExitTime = false;
  float exitTime = 1.0f;  // fraction of the source state's clip (1 = its end)
  float duration = 0.1f;  // seconds of cross-fade
  bool canTransitionToSelf = false;  // any-state transitions only
};

struct StateDef {
  std::string name;
  std::shared_ptr<const Clip> clip;  // null: an empty state
  float speed = 1.0f;                // playback rate
};

struct LayerDef {
  std::string name;
  float weight = 1.0f;            // initial weight; layer 0 is always 1
  std::vector<std::string> mask;  // bones this layer moves; empty = every bone
  std::vector<StateDef> states;
  int defaultState = 0;
  std::vector<Transition> transitions;  // checked in order; the first that can fire does
};

struct Controller {
  std::string name;
  std::vector<ParameterDef> parameters;
  std::vector<LayerDef> layers;

  int parameterIndex(ParameterId id) const;  // -1 when unknown
  int stateIndex(int layer, std::string_view state) const;
};

}  // namespace engine
