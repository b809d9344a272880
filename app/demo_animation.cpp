// --demo animation: the figures at work. Front row, left to right: the hero, the plain enemy, the
// gunner and the boss, each cycling through its clips (the hero's lasso layer fading in and out over
// its run); the row nearer the camera runs forward and turns to ragdolls, again and again.
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

#include "app/demos.h"
#include "engine/anim/anim.h"
#include "engine/anim/humanoid.h"
#include "engine/anim/ragdoll.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"
#include "game/content/data_file.h"
#include "game/content/figure_looks.h"

namespace demos {

namespace {

using engine::parameterId;
using Quorral::content::FigureKind;

// One step of a figure's programme: what to set when it begins and how long it lasts.
struct Step {
  const char* name;
  float seconds;
  std::function<void(engine::Animator&)> begin;
  float hop = 0;  // metres: the root rises and falls over the step's first 0.8 s (jumps)
};

void setOnly(engine::Animator& a, const std::vector<const char*>& bools, const char* on) {
  for (const char* b : bools) a.setBool(parameterId(b), false);
  if (on) a.setBool(parameterId(on), true);
}

std::vector<Step> heroProgramme() {
  const std::vector<const char*> moves = {"Idle", "Running", "Walking", "NormalJump"};
  std::vector<Step> p;
  p.push_back({"idle", 2.0f, [=](engine::Animator& a) { setOnly(a, moves, "Idle"); }});
  p.push_back({"walk", 2.4f, [=](engine::Animator& a) { setOnly(a, moves, "Walking"); }});
  p.push_back({"run, throw, swing", 4.4f, [=](engine::Animator& a) { setOnly(a, moves, "Running"); }});
  p.push_back({"normal jump", 1.4f, [=](engine::Animator& a) { setOnly(a, moves, "NormalJump"); }, 0.9f});
  for (int k = 0; k < 5; ++k)
    p.push_back({"custom jump", 1.5f,
                 [=](engine::Animator& a) {
                   setOnly(a, moves, nullptr);
                   a.setInteger(parameterId("JumpNumber"), k);
                   a.setTrigger(parameterId("CustomJump"));
                 },
                 k == 4 ? 0.3f : 1.0f});
  for (int k = 0; k < 3; ++k)
    p.push_back({"celebration", 2.6f, [=](engine::Animator& a) {
                   setOnly(a, moves, nullptr);
                   a.setInteger(parameterId("FinishNumber"), k);
                   a.setTrigger(parameterId("Finish"));
                 }});
  p.push_back({"death", 2.6f, [](engine::Animator& a) { a.setTrigger(parameterId("Kill")); }});
  return p;
}

std::vector<Step> enemyProgramme() {
  const std::vector<const char*> moves = {"Idle", "Running", "Walking", "Jump", "Targeting"};
  std::vector<Step> p;
  p.push_back({"idle", 2.0f, [=](engine::Animator& a) { setOnly(a, moves, "Idle"); }});
  p.push_back({"walk", 2.4f, [=](engine::Animator& a) { setOnly(a, moves, "Walking"); }});
  p.push_back({"run", 2.4f, [=](engine::Animator& a) { setOnly(a, moves, "Running"); }});
  p.push_back({"jump", 1.2f, [=](engine::Animator& a) { setOnly(a, moves, "Jump"); }, 0.7f});
  p.push_back({"attack", 1.4f, [=](engine::Animator& a) {
                 setOnly(a, moves, "Idle");
                 a.setTrigger(parameterId("Attack"));
               }});
  p.push_back({"aim", 1.6f, [=](engine::Animator& a) { setOnly(a, moves, "Targeting"); }});
  p.push_back({"shoot", 0.9f, [](engine::Animator& a) { a.setTrigger(parameterId("Attack")); }});
  p.push_back({"shoot", 0.9f, [](engine::Animator& a) { a.setTrigger(parameterId("Attack")); }});
  p.push_back({"reload", 1.6f, [](engine::Animator& a) { a.setTrigger(parameterId("Reloading")); }});
  return p;
}

// Plays a programme on one figure, looping; the hero's lasso layer follows its run.
class Performer : public engine::Component {
public:
  engine::Animator* animator = nullptr;
  std::vector<Step> programme;
  float offset = 0;   // seconds: where in the programme the figure starts
  bool hero = false;  // drives the lasso layer
  glm::vec3 home{0};

  void update() override {
    clock_ += time().deltaTime;
    float total = 0;
    for (auto& s : programme) total += s.seconds;
    float t = std::fmod(clock_ + offset, total);
    std::size_t i = 0;
    while (t >= programme[i].seconds) t -= programme[i++].seconds;
    if (static_cast<int>(i) != current_) {
      current_ = static_cast<int>(i);
      programme[i].begin(*animator);
      if (hero && i == 2) animator->setTrigger(parameterId("Throw"));
    }
    const Step& step = programme[i];
    float lift = step.hop > 0 && t < 0.8f ? 4 * step.hop * (t / 0.8f) * (1 - t / 0.8f) : 0.0f;
    node().setPosition(home + glm::vec3(0, lift, 0));
    if (hero) {
      // Over the run: a throw, a catch and a swing, then the layer fades out again.
      bool busy = i == 2 && t < 3.4f;
      if (i == 2 && t > 0.6f && t < 3.0f) animator->setBool(parameterId("Rotating"), true);
      else animator->setBool(parameterId("Rotating"), false);
      weight_ += (busy ? 1.0f : -1.0f) * 3.0f * time().deltaTime;
      weight_ = std::clamp(weight_, 0.0f, 1.0f);
      animator->setLayerWeight(1, weight_);
    }
  }

private:
  float clock_ = 0;
  float weight_ = 0;
  int current_ = -1;
};

// The row that turns to ragdolls: each figure runs toward the camera, dies, lies, and runs again.
class RagdollRow : public engine::Component {
public:
  std::shared_ptr<const engine::Controller> controller;
  int count = 4;

  void update() override {
    clock_ += time().deltaTime;
    slots_.resize(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
      Slot& s = slots_[static_cast<std::size_t>(i)];
      float local = clock_ - 0.7f * static_cast<float>(i);
      if (local < 0) continue;
      int cycle = static_cast<int>(local / kCycle);
      float t = local - static_cast<float>(cycle) * kCycle;
      if (cycle != s.cycle) {
        // A new life: the same figure handed back to its animator, at the start of its run.
        if (!s.root) s = spawn(i);
        s.rig.ragdoll->setRagdoll(false);
        s.rig.meshRenderer->material().color = s.colour;
        s.dead = false;
        s.cycle = cycle;
      }
      if (!s.root) continue;
      if (t < kRun) {
        s.root->setPosition(s.start + glm::vec3(0, 0, 1) * (kSpeed * t));
      } else if (!s.dead && s.rig.ragdoll) {
        s.rig.ragdoll->setRagdoll(true);
        s.rig.meshRenderer->material().color = {0.32f, 0.32f, 0.36f, 1.0f};
        if (i % 2 == 1)  // struck: every bone gets the blow's velocity, as the game's push does
          for (auto& b : s.rig.bonesRigidbodies)
            if (b) b->setVelocity(glm::vec3(i == 1 ? 2.5f : -2.5f, 4.0f, 3.0f));
        s.dead = true;
      }
    }
  }

private:
  static constexpr float kCycle = 4.2f;  // seconds per life
  static constexpr float kRun = 0.9f;    // seconds of running before the kill
  static constexpr float kSpeed = 2.5f;  // metres per second
  struct Slot {
    engine::Ref<engine::Node> root;
    engine::RagdollRig rig;
    glm::vec3 start{0};
    glm::vec4 colour{1};
    int cycle = -1;
    bool dead = false;
  };

  Slot spawn(int i) {
    Slot s;
    auto kind = i == 2 ? FigureKind::Gunner : FigureKind::Enemy;
    engine::Humanoid figure = engine::buildHumanoid(scene(), nullptr, "Ragdoll " + std::to_string(i), Quorral::content::figureShape(kind));
    Quorral::content::addFigureProps(figure, kind);
    s.start = {-2.4f + 1.6f * static_cast<float>(i), 0, 0.6f};
    figure.root->setPosition(s.start);
    figure.root->setRotation(glm::angleAxis(glm::pi<float>(), glm::vec3(0, 1, 0)));
    auto* animator = figure.root->addComponent<engine::Animator>();
    animator->setup(controller, figure.skeleton);
    animator->setBool(parameterId("Idle"), false);
    animator->setBool(parameterId("Running"), true);
    engine::RagdollConfig config;
    config.layer = 9;
    s.rig = engine::buildRagdoll(figure, animator, config);
    s.root = figure.root;
    s.colour = figure.shape.colour;
    return s;
  }

  std::vector<Slot> slots_;
  float clock_ = 0;
};

}  // namespace

void buildAnimation(engine::Scene& scene) {
  engine::AnimationLibrary library;
  std::string error;
  auto hero = library.controller(Quorral::content::dataPath("animation/hero.controller.json"), error);
  auto enemy = hero ? library.controller(Quorral::content::dataPath("animation/enemy.controller.json"), error) : nullptr;
  if (!hero || !enemy) {
    std::fprintf(stderr, "demo animation: %s\n", error.c_str());
    return;
  }

  auto* cam = scene.createNode("Camera")->addComponent<engine::Camera>();
  cam->fieldOfView = 46;
  cam->node().setPosition({0, 4.6f, 10.5f});
  cam->node().lookAt({0, 1.0f, 0.6f});
  auto* sun = scene.createNode("Sun")->addComponent<engine::DirectionalLight>();
  sun->node().setLocalEulerDegrees({-55, 35, 0});
  engine::Node* ground = scene.createNode("Ground");
  ground->addComponent<engine::MeshRenderer>(engine::makeMesh(engine::planeMesh({30, 30})), glm::vec4(0.55f, 0.7f, 0.45f, 1));
  engine::Node* floor = scene.createNode("Floor", ground);
  floor->setLocalPosition({0, -0.5f, 0});
  floor->addComponent<engine::BoxCollider>(glm::vec3(30, 1, 30));

  struct Lineup {
    FigureKind kind;
    float x;
  };
  const Lineup lineup[] = {{FigureKind::Hero, -2.4f}, {FigureKind::Enemy, -0.8f}, {FigureKind::Gunner, 0.8f}, {FigureKind::Boss, 2.5f}};
  for (const auto& l : lineup) {
    const bool isHero = l.kind == FigureKind::Hero;
    engine::Humanoid f = engine::buildHumanoid(scene, nullptr, isHero ? "Hero" : "Enemy", Quorral::content::figureShape(l.kind));
    Quorral::content::addFigureProps(f, l.kind);
    f.root->setPosition({l.x, 0, -1.2f});
    f.root->setRotation(glm::angleAxis(glm::radians(isHero ? 200.0f : 160.0f), glm::vec3(0, 1, 0)));
    auto* animator = f.root->addComponent<engine::Animator>();
    animator->setup(isHero ? hero : enemy, f.skeleton);
    auto* p = f.root->addComponent<Performer>();
    p->animator = animator;
    p->programme = isHero ? heroProgramme() : enemyProgramme();
    p->hero = isHero;
    p->home = f.root->position();
    p->offset = isHero ? 0.0f : 1.7f * (l.x + 1.0f);
  }

  auto* row = scene.createNode("Ragdoll row")->addComponent<RagdollRow>();
  row->controller = enemy;
}

}  // namespace demos
