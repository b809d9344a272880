// FeedbackTuning: how loud the picture answers what happens (data/archetypes/feedback.json, its fields
// in docs/archetypes.md): the red flash of a loss, the white flash of a figure struck down, the view's
// kick on blasts and hard blows.
#pragma once

#include <glm/glm.hpp>

namespace Quorral {

struct FeedbackTuning {
  // The screen's red flash when the character is killed: up to `opacity` in `rise` seconds, gone after
  // `fade` more (real time).
  struct Flash {
    glm::vec4 colour{0.9f, 0.06f, 0.04f, 1};
    float opacity = 0.5f;
    float rise = 0.05f;
    float fade = 0.8f;
  } lossFlash;

  // A figure struck down by a hurled or swung body, a blast or a held prop flashes white for this long.
  float hitFlashSeconds = 0.16f;

  // A kick of the view: it jumps by `metres` and tilts by `degrees`, then settles in `seconds` (real
  // time) with a few swings; added to the drawn view, so the camera's own following never sees it.
  struct Kick {
    float metres = 0;
    float degrees = 0;
  };
  Kick blastKick{0.22f, 1.4f};
  Kick impactKick{0.07f, 0.5f};  // a blow of heavySpeed; harder blows kick more, up to twice
  float heavySpeed = 14;         // metres per second: a slower blow does not kick the view
  float kickSeconds = 0.35f;
  int kickSwings = 3;
};

}  // namespace Quorral
