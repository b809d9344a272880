// --demo animation: the figures at work. Front row, left to right: the hero, the plain enemy, the
// gunner and the boss, each cycling through its clips (the hero's lasso layer fading in and out over
// its run); the row nearer the camera runs forward and turns to ragdolls, again and again.
// QUORRAL_DEMO_CLIP=NAME shows one clip close up instead (demo_animation_clip.cpp).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "app/animation_stage.h"
#include "app/demos.h"
#include "engine/anim/ragdoll.h"
#include "engine/core/core.h"
#include "engine/physics/physics.h"
#include "engine/render/render.h"

namespace demos {

namespace {

using engine::parameterId;
using Quorral::content::FigureKind;

// One step of a figure's programme: what to set when it begins and how long it lasts.
struct Step {
  const char* name;
  float seconds;
  std::function<void(engine::Animator&)> begin;
  float hop = 0;  // metres: the root rises and falls over the step's first kHopSeconds (jumps)
};

constexpr float kHopSeconds = 0.85f;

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
  p.push_back({"normal jump", 1.4f, [=](engine::Animator& a) { setOnly(a, moves, "NormalJump"); }, jumpHeight("hero_jump_normal")});
  const char* custom[] = {"hero_jump_obstacle_1", "hero_jump_obstacle_2", "hero_jump_flip", "hero_jump_over", "hero_jump_roll"};
  for (int k = 0; k < 5; ++k)
    p.push_back({"custom jump", 1.5f,
                 [=](engine::Animator& a) {
                   setOnly(a, moves, nullptr);
                   a.setInteger(parameterId("JumpNumber"), k);
                   a.setTrigger(parameterId("CustomJump"));
                 },
                 jumpHeight(custom[k])});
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
  p.push_back({"jump", 1.2f, [=](engine::Animator& a) { setOnly(a, moves, "Jump"); }, jumpHeight("hero_jump_normal")});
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
    node().setPosition(home + glm::vec3(0, hopLift(step.hop, t, kHopSeconds), 0));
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
            if (b) b->setVelocity(glm::vec3(i == 1 ? 1.5f : -1.5f, 4.0f, 2.5f));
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
    s.start = {-1.5f + 1.0f * static_cast<float>(i), 0, 0.4f};
    engine::Humanoid figure = addFigure(scene(), i == 2 ? FigureKind::Gunner : FigureKind::Enemy, s.start, 180, controller);
    auto* animator = figure.root->getComponent<engine::Animator>();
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
  if (const char* clip = std::getenv("QUORRAL_DEMO_CLIP"); clip && *clip) {
    float hold = -1;
    if (const char* at = std::getenv("QUORRAL_DEMO_CLIP_AT"); at && *at) {
      char* end = nullptr;
      hold = std::strtof(at, &end);
      if (*end != '\0' || !(hold >= 0)) {
        std::fprintf(stderr, "demo animation: QUORRAL_DEMO_CLIP_AT: expected seconds (0 or more), got '%s'\n", at);
        hold = -1;
      }
    }
    buildAnimationClip(scene, clip, hold);
    return;
  }
  engine::AnimationLibrary library;
  AnimationControllers controllers = loadAnimationControllers(library);
  if (!controllers.hero) return;
  // Far enough back that the boss on the right and a ragdoll thrown sideways stay in a portrait frame.
  addAnimationStage(scene, {0, 6.0f, 13.5f}, {0, 0.9f, 0.4f}, 46);

  struct Lineup {
    FigureKind kind;
    float x;
  };
  const Lineup lineup[] = {{FigureKind::Hero, -2.1f}, {FigureKind::Enemy, -0.7f}, {FigureKind::Gunner, 0.7f}, {FigureKind::Boss, 2.2f}};
  for (const auto& l : lineup) {
    const bool isHero = l.kind == FigureKind::Hero;
    engine::Humanoid f = addFigure(scene, l.kind, {l.x, 0, -1.2f}, isHero ? 200.0f : 160.0f, isHero ? controllers.hero : controllers.enemy);
    auto* p = f.root->addComponent<Performer>();
    p->animator = f.root->getComponent<engine::Animator>();
    p->programme = isHero ? heroProgramme() : enemyProgramme();
    p->hero = isHero;
    p->home = f.root->position();
    p->offset = isHero ? 0.0f : 1.7f * (l.x + 1.0f);
  }

  auto* row = scene.createNode("Ragdoll row")->addComponent<RagdollRow>();
  row->controller = controllers.enemy;
}

}  // namespace demos
