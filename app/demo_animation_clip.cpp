// --demo animation with QUORRAL_DEMO_CLIP=NAME: one clip, close up, on every figure whose controller
// plays it, each seen from behind, from the side and from the front. A clip of an upper layer (the
// lasso's throw and swing) plays over its controller's run. A clip that ends plays again after a pause;
// QUORRAL_DEMO_CLIP_AT=SECONDS holds the pose at that time.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "app/animation_stage.h"
#include "app/demos.h"
#include "engine/core/core.h"
#include "game/content/data_folder.h"

namespace demos {

namespace {

using Quorral::content::FigureKind;

constexpr float kPause = 0.7f;  // seconds between plays of a clip that ends

// Where a controller plays the clip: the layer and the clip of that layer's base "run" underneath.
struct Placement {
  int layer = -1;
  std::shared_ptr<const engine::Clip> clip;
};

Placement findClip(const engine::Controller& c, const std::string& name) {
  for (std::size_t li = 0; li < c.layers.size(); ++li)
    for (const auto& s : c.layers[li].states)
      if (s.clip && s.clip->name == name) return {static_cast<int>(li), s.clip};
  return {};
}

std::shared_ptr<const engine::Clip> baseClip(const engine::Controller& c, std::string_view state) {
  int i = c.stateIndex(0, state);
  return i < 0 ? nullptr : c.layers[0].states[static_cast<std::size_t>(i)].clip;
}

// A controller that only plays `clip`: on the base layer, or on `layer` of `source` (its mask kept)
// over `source`'s run.
std::shared_ptr<const engine::Controller> soloController(const engine::Controller& source, int layer,
                                                         std::shared_ptr<const engine::Clip> clip) {
  auto c = std::make_shared<engine::Controller>();
  c->name = "solo " + clip->name;
  engine::LayerDef base;
  base.name = "Base";
  if (layer > 0) {
    base.states.push_back({"run", baseClip(source, "run")});
    engine::LayerDef upper = source.layers[static_cast<std::size_t>(layer)];
    upper.weight = 1;
    upper.states = {{clip->name, clip}};
    upper.transitions.clear();
    upper.defaultState = 0;
    c->layers = {base, upper};
  } else {
    base.states.push_back({clip->name, clip});
    c->layers = {base};
  }
  return c;
}

// Drives one figure's animator by hand, so the pose is the clip's at a known time.
class ClipPlayer : public engine::Component {
public:
  engine::Animator* animator = nullptr;
  std::shared_ptr<const engine::Controller> controller;
  engine::Skeleton skeleton;
  std::shared_ptr<const engine::Clip> clip;
  float hold = -1;  // seconds into the clip to hold; < 0 plays
  float hop = 0;    // metres the root rises over the clip (jumps)
  glm::vec3 home{0};

  void update() override {
    clock_ += time().deltaTime;
    float t = hold >= 0 ? hold : clip->loop ? clock_ : std::fmod(clock_, clip->length + kPause);
    if (t < shown_) {  // a new play: back to the first frame
      animator->setup(controller, skeleton);
      shown_ = 0;
    }
    animator->evaluate(t - shown_);
    shown_ = t;
    node().setPosition(home + glm::vec3(0, hopLift(hop, t, clip->length), 0));
  }

private:
  float clock_ = 0;
  float shown_ = 0;
};

}  // namespace

void buildAnimationClip(engine::Scene& scene, const std::string& name, float holdAt) {
  engine::AnimationLibrary library;
  AnimationControllers controllers = loadAnimationControllers(library);
  if (!controllers.hero) return;
  const Placement onHero = findClip(*controllers.hero, name);
  const Placement onEnemy = findClip(*controllers.enemy, name);

  struct Row {
    FigureKind kind;
    const engine::Controller* source;
    Placement placement;
  };
  std::vector<Row> rows;
  std::shared_ptr<const engine::Clip> clip = onHero.clip ? onHero.clip : onEnemy.clip;
  if (!clip) {
    // A clip no controller plays yet: on every figure, whole body.
    engine::Problems problems;
    clip = library.clip(Quorral::content::dataPath("animation/clips/" + name + ".json"), problems);
    if (!clip) {
      std::fprintf(stderr, "demo animation: QUORRAL_DEMO_CLIP: %s\n", problems.text().c_str());
      return;
    }
  }
  const Placement loose{0, clip};
  const bool anywhere = !onHero.clip && !onEnemy.clip;
  if (onHero.clip || anywhere) rows.push_back({FigureKind::Hero, controllers.hero.get(), anywhere ? loose : onHero});
  if (onEnemy.clip || anywhere)
    for (FigureKind k : {FigureKind::Enemy, FigureKind::Gunner, FigureKind::Boss})
      rows.push_back({k, controllers.enemy.get(), anywhere ? loose : onEnemy});

  // A row per figure, the first nearest; across, the figure from behind (as the game's camera sees the
  // hero), from the side (facing right) and from the front.
  const float viewYaw[] = {0.0f, -90.0f, 180.0f};
  constexpr float kAcross = 1.5f;  // metres between the views
  constexpr float kDeep = 3.0f;    // metres between the rows
  const float back = kDeep * static_cast<float>(rows.size() - 1);
  addAnimationStage(scene, {0, 2.6f + 0.75f * back, 9.7f + 0.3f * back}, {0, 1.2f, -0.45f * back}, 46);

  for (std::size_t ri = 0; ri < rows.size(); ++ri) {
    const Row& row = rows[ri];
    auto solo = soloController(*row.source, row.placement.layer, row.placement.clip);
    for (int view = 0; view < 3; ++view) {
      glm::vec3 at{kAcross * static_cast<float>(view - 1), 0, -kDeep * static_cast<float>(ri)};
      engine::Humanoid f = addFigure(scene, row.kind, at, viewYaw[view], solo);
      auto* animator = f.root->getComponent<engine::Animator>();
      animator->setEnabled(false);  // the player evaluates it
      auto* player = f.root->addComponent<ClipPlayer>();
      player->animator = animator;
      player->controller = solo;
      player->skeleton = f.skeleton;
      player->clip = row.placement.clip;
      player->hold = holdAt;
      player->hop = jumpHeight(name);
      player->home = at;
    }
  }
}

}  // namespace demos
