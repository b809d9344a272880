#include "engine/anim/controller.h"

namespace engine {

int Controller::parameterIndex(ParameterId id) const {
  for (std::size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].id == id) return static_cast<int>(i);
  return -1;
}

int Controller::stateIndex(int layer, std::string_view state) const {
  const auto& states = layers[static_cast<std::size_t>(layer)].states;
  for (std::size_t i = 0; i < states.size(); ++i)
    if (states[i].name == state) return static_cast<int>(i);
  return -1;
}

}  // namespace engine
