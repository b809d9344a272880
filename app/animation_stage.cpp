#include "app/animation_stage.h"

#include <cstdio>
#include <string>

#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/content/data_folder.h"

namespace demos {

AnimationControllers loadAnimationControllers(engine::AnimationLibrary& library) {
  engine::Problems problems;
  AnimationControllers c;
  c.hero = library.controller(Quorral::content::dataPath("animation/hero.controller.json"), problems);
  if (c.hero) c.enemy = library.controller(Quorral::content::dataPath("animation/enemy.controller.json"), problems);
  if (!c.hero || !c.enemy) {
    std::fprintf(stderr, "demo animation: %s\n", problems.text().c_str());
    return {};
  }
  return c;
}

void addAnimationStage(engine::Scene& scene, const glm::vec3& eye, const glm::vec3& target, float fieldOfView) {
  auto* cam = scene.createNode("Camera")->addComponent<engine::Camera>();
  cam->fieldOfView = fieldOfView;
  cam->node().setPosition(eye);
  cam->node().lookAt(target);
  auto* sun = scene.createNode("Sun")->addComponent<engine::DirectionalLight>();
  sun->node().setLocalEulerDegrees({-55, 35, 0});
  engine::Node* ground = scene.createNode("Ground");
  ground->addComponent<engine::MeshRenderer>(engine::makeMesh(engine::planeMesh({40, 40})), glm::vec4(0.55f, 0.7f, 0.45f, 1));
  engine::Node* floor = scene.createNode("Floor", ground);
  // The box is 1 thick, so lowering its centre by 0.5 puts its top at y = 0, level with the ground
  // mesh.
  floor->setLocalPosition({0, -0.5f, 0});
  floor->addComponent<engine::BoxCollider>(glm::vec3(40, 1, 40));
}

engine::Humanoid addFigure(engine::Scene& scene, Quorral::content::FigureKind kind, const glm::vec3& at, float yawDegrees,
                           std::shared_ptr<const engine::Controller> controller) {
  using Quorral::content::FigureKind;
  engine::Humanoid f = engine::buildHumanoid(scene, nullptr, kind == FigureKind::Hero ? "Hero" : "Enemy",
                                             Quorral::content::figureShape(kind));
  Quorral::content::addFigureProps(f, kind);
  f.root->setPosition(at);
  f.root->setRotation(glm::angleAxis(glm::radians(yawDegrees), glm::vec3(0, 1, 0)));
  f.root->addComponent<engine::Animator>()->setup(std::move(controller), f.skeleton);
  return f;
}

float jumpHeight(std::string_view clip) {
  struct Hop {
    std::string_view clip;
    float metres;
  };
  // The roll stays low: it tumbles along the ground into the run.
  static constexpr Hop kHops[] = {{"hero_jump_normal", 0.9f},     {"hero_jump_obstacle_1", 1.0f}, {"hero_jump_obstacle_2", 1.0f},
                                  {"hero_jump_flip", 1.2f},       {"hero_jump_over", 1.0f},       {"hero_jump_roll", 0.3f}};
  for (const Hop& h : kHops)
    if (h.clip == clip) return h.metres;
  return 0;
}

float hopLift(float height, float t, float seconds) {
  // Also keeps the division below away from zero.
  if (height <= 0 || seconds <= 0 || t <= 0 || t >= seconds) return 0;
  const float u = t / seconds;
  // A parabola that peaks at u = 0.5. A 1.2 m hop of 0.8 s has u = 0.25 after 0.2 s: 4 * 1.2 *
  // 0.25 * 0.75 = 0.9 m.
  return 4 * height * u * (1 - u);
}

}  // namespace demos
