// The tutorial: a TutorialViewer under the level's root with its screen panel (a caption near the bottom and
// a pointing hand with a pulsing ring at its fingertip), pointing at objects of the level by name or at
// points of its own. The overlay rings the two approach distances and marks the three hints.
#include <algorithm>
#include <cmath>

#include "engine/data/data.h"
#include "engine/render/debug_draw.h"
#include "engine/ui/ui.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"
#include "game/enemies/enemy.h"
#include "game/enemies/static_enemy.h"
#include "game/ui/tutorial_viewer.h"

namespace Quorral::content {

namespace {

const glm::vec4 HINT_COLOUR{0.3f, 0.85f, 1, 1};
const glm::vec4 INK{0.12f, 0.15f, 0.32f, 1};
constexpr int SORT_ORDER = 500;     // over the game window, under the designers' overlay
constexpr float HAND_SIZE = 210;    // canvas units (1080 across)
constexpr float PULSE_SECONDS = 0.9f;  // real time: the game runs slowed while a hint is up

// "firstTargetObject": "Enemy 1" or [x, y, z].
TutorialTarget readTarget(LevelReading& reading, engine::DataReader& r, std::string_view key) {
  TutorialTarget t;
  if (r.has(key) && r.raw().at(std::string(key)).is_string()) {
    t.object = r.text(key, engine::required);
    reading.refer(r, key, t.object, "");
  } else if (r.has(key) && r.raw().at(std::string(key)).is_array()) {
    t.point = r.vec3(key, engine::required, POSITION_RANGE);
  } else {
    r.fail(key, r.has(key) ? "expected the name of an object or a point [x, y, z]"
                           : "missing (the name of an object or a point [x, y, z])");
  }
  return t;
}

void read(LevelReading& reading, engine::DataReader& r) {
  TutorialDescription t;
  t.name = reading.name(r, "tutorial", t.name);
  t.firstTargetObject = readTarget(reading, r, "firstTargetObject");
  t.secondTargetObject = readTarget(reading, r, "secondTargetObject");
  t.enemy = r.text("enemy", engine::required);
  if (!t.enemy.empty()) reading.refer(r, "enemy", t.enemy, "enemy");
  reading.mayRefer(r, "enemy", "enemy");
  t.originalFOV = r.number("originalFOV", reading.level.camera.fieldOfView, {10, 120});
  t.originalFOVDuration = r.number("originalFOVDuration", t.originalFOVDuration, {0, 60});
  t.targetFOV = r.number("targetFOV", t.originalFOV - 12, {10, 120});
  t.targetFOVDuration = r.number("targetFOVDuration", t.targetFOVDuration, {0, 60});
  r.array("staticEnemies", [&](engine::DataReader& item, std::size_t) {
    auto name = item.asText();
    if (!name) return;
    t.staticEnemies.push_back(*name);
    reading.refer(item, *name, "enemy");
    // Enemies are read before the tutorial; a name of no object at all is reported by the reference.
    const bool gunner = std::any_of(reading.level.gunners.begin(), reading.level.gunners.end(),
                                    [&](const GunnerDescription& g) { return g.name == *name; });
    auto known = reading.names.find(*name);
    if (!gunner && known != reading.names.end() && known->second.category == "enemy")
      item.fail("\"" + *name + "\" is not a gunner: only gunners can be kept from firing");
  }, false);
  reading.mayRefer(r, "staticEnemies", "enemy");
  reading.level.tutorial = t;
}

// The caption names what the hand asks for; the ring at the fingertip pulses in real time.
class TutorialPanel : public engine::Component {
public:
  engine::Ref<TutorialViewer> viewer;
  engine::Ref<engine::Text> caption;
  engine::Ref<engine::Node> ring;

  void update() override {
    if (!viewer) return;
    if (caption)
      caption->text = !viewer->FirstStepCompleted()    ? "Tap it to throw your lasso"
                      : !viewer->SecondStepCompleted() ? "Tap where to hurl it"
                                                       : "Now catch this one";
    if (ring) {
      const float phase = std::fmod(static_cast<float>(time().unscaledTime), PULSE_SECONDS) / PULSE_SECONDS;
      ring->setLocalScale(glm::vec3(0.6f + 0.8f * phase));
      if (auto* image = ring->getComponent<engine::Image>()) image->color.a = 1 - phase;
    }
  }
};

engine::Node* targetNode(LevelBuild& b, engine::Node& tutorial, const TutorialTarget& t, const std::string& name) {
  if (!t.point) return b.find(t.object);
  engine::Node* marker = b.scene.createNode(name, &tutorial);
  marker->setPosition(*t.point);
  return marker;
}

// The panel: a caption near the bottom and the hand, both inside one faded group that never takes a tap.
void buildPanel(LevelBuild& b, engine::Node& tutorial, TutorialViewer& viewer) {
  auto& ui = b.scene.engine().system<engine::UiSystem>();
  engine::CanvasSettings settings;
  settings.sortOrder = SORT_ORDER;
  engine::Canvas* canvas = engine::createCanvas(b.scene, "Tutorial Canvas", settings, &tutorial);
  engine::Node& panel = engine::createUiNode(canvas->node(), "Tutorial Panel", engine::stretchFull())->node();
  auto* group = panel.addComponent<engine::CanvasGroup>();
  group->set(0, false);
  viewer.container = group;

  // Low on the screen: the top holds the level's label and progress, the middle the fight.
  engine::Node& banner = engine::createUiNode(panel, "Caption", {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0},
                                                                 .anchoredPosition = {0, 330}, .sizeDelta = {900, 150}})
                             ->node();
  banner.addComponent<engine::Image>(ui.sprites().panel, glm::vec4(1, 1, 1, 0.92f))->raycastTarget = false;
  auto* caption = engine::createUiNode(banner, "Text", {.sizeDelta = {820, 110}})
                      ->node()
                      .addComponent<engine::Text>("", 64);
  caption->color = INK;
  caption->shrinkToFit = true;
  caption->raycastTarget = false;

  engine::Node& hand = engine::createUiNode(panel, "Hand", {.sizeDelta = {0, 0}})->node();
  auto* ring = engine::createUiNode(hand, "Ring", {.sizeDelta = {170, 170}})->node().addComponent<engine::Image>(ui.sprites().ring);
  ring->raycastTarget = false;
  // The fingertip sits at the top centre of the picture: the pointed-at spot is just above the finger.
  auto* picture = engine::createUiNode(hand, "Picture", {.pivot = {0.5f, 0.9f}, .sizeDelta = {HAND_SIZE, HAND_SIZE}})
                      ->node()
                      .addComponent<engine::Image>(ui.sprites().hand);
  picture->raycastTarget = false;
  picture->preserveAspect = true;
  viewer.handContainer = &hand;

  auto* look = panel.addComponent<TutorialPanel>();
  look->viewer = &viewer;
  look->caption = caption;
  look->ring = &ring->node();
}

void build(LevelBuild& b) {
  if (!b.level.tutorial) return;
  const TutorialDescription& d = *b.level.tutorial;
  engine::Node* node = b.scene.createNode(d.name, &b.root);
  auto* viewer = node->addComponent<TutorialViewer>();
  viewer->firstTargetObject = targetNode(b, *node, d.firstTargetObject, d.name + " First Target");
  viewer->secondTargetObject = targetNode(b, *node, d.secondTargetObject, d.name + " Second Target");
  if (engine::Node* enemy = b.find(d.enemy)) viewer->enemy = enemy->getComponent<Enemy>();
  viewer->originalFOV = d.originalFOV;
  viewer->originalFOVDuration = d.originalFOVDuration;
  viewer->targetFOV = d.targetFOV;
  viewer->targetFOVDuration = d.targetFOVDuration;
  for (const auto& name : d.staticEnemies)
    if (engine::Node* gunner = b.find(name))
      if (auto* e = gunner->getComponent<StaticEnemy>()) viewer->staticEnemies.emplace_back(e);
  buildPanel(b, *node, *viewer);
  b.add(d.name, node);
}

void overlay(LevelOverlayDraw& o) {
  if (!o.level.tutorial) return;
  const TutorialDescription& d = *o.level.tutorial;
  engine::Node* node = o.find(d.name);
  const auto* viewer = node ? node->getComponent<TutorialViewer>() : nullptr;
  if (!viewer || !node->activeInHierarchy()) return;
  const float reach = TutorialViewer::APPROACH_DISTANCE;
  auto mark = [&](const engine::Node* target, const char* text, bool ringed) {
    if (!target) return;
    if (ringed) o.draw.wireSphere(target->position(), reach, HINT_COLOUR);
    o.label(target->position() + glm::vec3(0, 1.2f, 0), text, HINT_COLOUR);
  };
  mark(viewer->firstTargetObject.get(), "hint 1: catch", !viewer->FirstStepCompleted());
  mark(viewer->secondTargetObject.get(), "hint 2: hurl here", false);
  mark(viewer->enemy ? &viewer->enemy->node() : nullptr, "hint 3: catch", true);
}

}  // namespace

const LevelKind TUTORIAL_KIND{.section = "tutorial", .list = false, .optional = true, .read = read, .build = build,
                              .overlay = overlay};

}  // namespace Quorral::content
