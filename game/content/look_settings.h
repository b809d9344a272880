// LookSettings: how much of a level's look the device can afford. Level builds read it as they
// build; the app sets it from the graphics quality (and lowers it when the browser finds frames slow).
//
//   engine.system<Quorral::content::LookSettings>().dressing = 0.3f;
#pragma once

#include "engine/core/engine.h"

namespace Quorral::content {

class LookSettings : public engine::System {
public:
  explicit LookSettings(engine::Engine&) {}
  float dressing = 1;  // share of each theme's dressing that is placed, 0..1
};

}  // namespace Quorral::content
