// Animation stage: what both animation demos stand on: the two controllers, a lit ground with a
// camera, figures of each kind, and how high the demo lifts a figure for each jump clip (the game
// moves the root with a jump tween; the clips only bend the body).
//
//   auto controllers = demos::loadAnimationControllers(library);  // null members: already reported
//   demos::addAnimationStage(scene, {0, 5, 12}, {0, 1, 0});
//   engine::Humanoid f = demos::addFigure(scene, FigureKind::Boss, {2, 0, 0}, 160, controllers.enemy);
#pragma once

#include <memory>
#include <string_view>

#include "engine/anim/anim.h"
#include "engine/anim/humanoid.h"
#include "engine/core/scene.h"
#include "game/content/figure_looks.h"

namespace demos {

struct AnimationControllers {
  std::shared_ptr<const engine::Controller> hero, enemy;  // both null when a file is broken
};

// Reads both controllers; a broken file is reported on stderr.
AnimationControllers loadAnimationControllers(engine::AnimationLibrary& library);

// Camera at `eye` looking at `target`, a sun, and a ground with a floor collider.
void addAnimationStage(engine::Scene& scene, const glm::vec3& eye, const glm::vec3& target, float fieldOfView);

// A figure of `kind` with its props, standing at `at`, turned `yawDegrees` about +Y from facing -Z, with
// an animator on `controller`.
engine::Humanoid addFigure(engine::Scene& scene, Quorral::content::FigureKind kind, const glm::vec3& at, float yawDegrees,
                           std::shared_ptr<const engine::Controller> controller);

// Metres the demo lifts a figure playing `clip` (0: not a jump).
float jumpHeight(std::string_view clip);
// Height of a hop of `height` metres lasting `seconds`, `t` seconds in (0 outside it).
float hopLift(float height, float t, float seconds);

}  // namespace demos
