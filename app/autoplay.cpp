#include "app/autoplay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/engine.h"
#include "engine/render/camera.h"
#include "engine/ui/button.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"
#include "game/bonus/bonus_game.h"
#include "game/enemies/bomb.h"
#include "game/enemies/boss_static_enemy.h"
#include "game/enemies/enemy.h"
#include "game/enemies/shooting_enemy.h"
#include "game/player/character.h"
#include "game/player/dynamic_object.h"
#include "game/player/lasso.h"

namespace app {

namespace {

// Buttons that move play on; the bot leaves the vibration switch and the game window's restart (which
// gives up the level in play) alone.
constexpr const char* kPlayButtons[] = {"StartButton", "ContinueButton", "RestartButton"};
constexpr const char* kRestart = "RestartButton";
constexpr const char* kGameWindow = "GameWindow";
constexpr double kButtonSeconds = 0.6;     // a window is read before it is tapped
constexpr float kDefaultReach = 8.0f;      // until a throw has been seen
constexpr float kGroupRadius = 3.0f;       // metres: enemies this close count as one group
constexpr float kCloseIn = 7.0f;           // metres: a walker or chaser this near is the first worry
constexpr double kStuckSeconds = 20;       // a level where nothing has changed this long is given up
constexpr float kMoved = 0.25f;            // metres the character must go to count as a change
constexpr float kButtonMargin = 12.0f;     // pixels around a button where the bot aims at nothing

float groundDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

bool onScreen(glm::vec3 p, glm::vec2 screen) {
  return p.z > 0 && p.x >= 0 && p.y >= 0 && p.x <= screen.x && p.y <= screen.y;
}

bool isPlayButton(const engine::Node& button) {
  const std::string& name = button.name();
  if (!std::any_of(std::begin(kPlayButtons), std::end(kPlayButtons), [&](const char* b) { return name == b; })) return false;
  if (name != kRestart) return true;
  for (const engine::Node* n = button.parent(); n; n = n->parent())
    if (n->name() == kGameWindow) return false;
  return true;
}

bool isGiveUpButton(const engine::Node& button) {
  return button.name() == kRestart && button.parent() && button.parent()->name() == kGameWindow;
}

bool inside(const std::pair<glm::vec2, glm::vec2>& area, glm::vec2 p, float margin) {
  return p.x >= area.first.x - margin && p.y >= area.first.y - margin && p.x <= area.second.x + margin &&
         p.y <= area.second.y + margin;
}

bool underButton(const Sight& sight, glm::vec2 p, float margin = 0) {
  return std::any_of(sight.buttonAreas.begin(), sight.buttonAreas.end(),
                     [&](const auto& area) { return inside(area, p, margin); });
}

// A button counts as shown when a tap at its centre would reach it.
void lookAtButtons(engine::Engine& engine, Sight& sight) {
  auto& ui = engine.system<engine::UiSystem>();
  for (auto* receiver : engine.scene().findAll<engine::TapReceiver>()) {
    auto* component = dynamic_cast<engine::Component*>(receiver);
    auto* rect = component ? component->node().getComponent<engine::RectTransform>() : nullptr;
    if (!rect) continue;
    auto centre = ui.screenCenterOf(component->node());
    if (!centre) continue;
    engine::Graphic* hit = ui.raycast(*centre);
    bool shown = false;
    for (engine::Node* n = hit ? &hit->node() : nullptr; n && !shown; n = n->parent()) shown = n == &component->node();
    if (!shown) continue;
    glm::vec2 lo(1e9f), hi(-1e9f);
    for (const auto& corner : rect->worldCorners()) {
      const glm::vec2 p = ui.toScreen(glm::vec2(corner));
      lo = glm::min(lo, p);
      hi = glm::max(hi, p);
    }
    sight.buttonAreas.emplace_back(lo, hi);
    if (isPlayButton(component->node())) sight.buttons.emplace_back(component->node().name(), *centre);
    if (isGiveUpButton(component->node())) sight.giveUp = *centre;
  }
}

}  // namespace

Sight look(engine::Engine& engine) {
  Sight sight;
  sight.screen = glm::vec2(engine.screenSize());
  const glm::vec2 screen = sight.screen;
  lookAtButtons(engine, sight);
  engine::Scene& scene = engine.scene();
  engine::Camera* camera = engine::Camera::main(scene);
  if (!camera) return sight;

  Quorral::Character* hero = nullptr;
  for (auto* c : scene.findAll<Quorral::Character>())
    if (c->node().activeInHierarchy() && !c->Killed()) hero = c;
  if (!hero) return sight;
  sight.playing = true;
  sight.character = hero->node().position();
  Quorral::Lasso* lasso = hero->Lasso();
  engine::RigidBody* held = nullptr;
  if (lasso) {
    sight.holding = lasso->Rotating() || lasso->WaitingThrowAttractedObject();
    sight.lassoOut = lasso->Throwing() || lasso->Attracting();
    held = lasso->AttractedRigidbody();
    if (lasso->Throwing()) sight.reach = groundDistance(sight.character, lasso->TargetPosition());
  }

  auto see = [&](SeenThing::Kind kind, const engine::Node& node) -> SeenThing* {
    const glm::vec3 world = node.position();
    glm::vec3 p = camera->worldToScreenPoint(world);
    if (!onScreen(p, screen)) return nullptr;
    SeenThing t;
    t.kind = kind;
    t.screen = glm::vec2(p.x, p.y);
    t.world = world;
    t.distance = groundDistance(world, sight.character);
    t.id = &node;
    sight.things.push_back(t);
    return &sight.things.back();
  };
  for (auto* e : scene.findAll<Quorral::Enemy>()) {
    // A figure growing into view cannot be caught yet: the bot waits for it, as a player would.
    if (!e->node().activeInHierarchy() || e->Killed() || e->Attracted() || !e->FullSize()) continue;
    SeenThing* t = see(SeenThing::Kind::Enemy, e->node());
    if (!t) continue;
    const Quorral::EnemyKindInfo& kind = Quorral::describe(e->Kind());
    t->boss = kind.boss;
    for (auto* bonus : scene.findAll<Quorral::BonusGame>()) t->bonus = t->bonus || bonus->Enemy() == e;
    if (kind.boss) t->hits = static_cast<Quorral::BossStaticEnemy*>(e)->HitsNumber();
    if (kind.family == Quorral::EnemyFamily::Shooting) {
      t->gunner = !t->boss;
      // The warning sign over its head is up.
      engine::Node* sign = static_cast<Quorral::ShootingEnemy*>(e)->dangerPanelContainer.get();
      t->threat = sign && sign->activeInHierarchy() && sign->localScale().x > 0.5f;
    } else if (kind.family == Quorral::EnemyFamily::Melee) {
      t->threat = t->distance < kCloseIn;
    }
  }
  for (auto* prop : scene.findAll<Quorral::DynamicObject>()) {
    if (!prop->node().activeInHierarchy() || (held && prop->Rigidbody() == held)) continue;
    see(SeenThing::Kind::Prop, prop->node());
  }
  for (auto* bomb : scene.findAll<Quorral::Bomb>())
    if (bomb->node().activeInHierarchy() && !bomb->Activated()) see(SeenThing::Kind::Bomb, bomb->node());
  for (auto* bonus : scene.findAll<Quorral::BonusGame>()) {
    engine::Node* target = bonus->targetObject.get();
    // The target counts once it has grown to its full size.
    if (bonus->Reported() || !target || !target->activeInHierarchy() || target->localScale().x < 0.9f * Quorral::BonusGame::READY_SCALE) continue;
    see(SeenThing::Kind::BonusTarget, *target);
  }
  return sight;
}

PlayStyle PlayStyle::human() {
  PlayStyle s;
  s.pressGap = 0.65;  // 0.5 to 0.8 s: a thumb keeps under two presses a second
  s.pressGapSpread = 0.15;
  s.reaction = 0.35;
  s.aimScatter = 5;
  s.wrongPick = 0.12;
  // Slower hands cannot answer a gunner's second of warning with a catch and a hurl: a person who
  // knows gunners takes them first and hurls what is in hand at one that warns.
  s.hurlAtThreat = true;
  s.gunnersFirst = true;
  return s;
}

Autoplay::Autoplay(std::uint64_t seed, PlayStyle style) : style_(style), random_(seed ^ 0x9e3779b97f4a7c15ull) {}

float Autoplay::jitter(float amplitude) {
  std::uniform_real_distribution<float> d(-amplitude, amplitude);
  return d(random_);
}

// A person's press lands around the mark, not on it.
glm::vec2 Autoplay::scatter(glm::vec2 at) {
  if (style_.aimScatter <= 0) return at;
  std::normal_distribution<float> d(0, style_.aimScatter);
  const float dx = d(random_);
  return at + glm::vec2(dx, d(random_));
}

void Autoplay::keepTrack(const Sight& sight, double seconds) {
  if (style_.reaction <= 0) return;
  std::unordered_map<const void*, double> seen, threats;
  for (const SeenThing& t : sight.things) {
    auto was = seenSince_.find(t.id);
    seen[t.id] = was == seenSince_.end() ? seconds : was->second;
    if (!t.threat) continue;
    auto warned = threatSince_.find(t.id);
    threats[t.id] = warned == threatSince_.end() ? seconds : warned->second;
  }
  // What leaves the screen is new again when it comes back.
  seenSince_ = std::move(seen);
  threatSince_ = std::move(threats);
  if (sight.holding && !wasHolding_) readyAt_ = std::max(readyAt_, seconds + style_.reaction);
  wasHolding_ = sight.holding;
}

bool Autoplay::noticed(const SeenThing& thing, double seconds) const {
  if (style_.reaction <= 0) return true;
  auto since = seenSince_.find(thing.id);
  return since != seenSince_.end() && seconds - since->second >= style_.reaction;
}

bool Autoplay::threatNoticed(const SeenThing& thing, double seconds) const {
  if (!thing.threat || style_.reaction <= 0) return thing.threat;
  auto since = threatSince_.find(thing.id);
  return since != threatSince_.end() && seconds - since->second >= style_.reaction;
}

// Now and then a person goes for another target than the best one.
const SeenThing* Autoplay::maybeWrong(const SeenThing* best, const std::vector<const SeenThing*>& choices) {
  if (style_.wrongPick <= 0 || choices.size() < 2) return best;
  std::uniform_real_distribution<float> chance(0, 1);
  if (chance(random_) >= style_.wrongPick) return best;
  std::uniform_int_distribution<std::size_t> pick(0, choices.size() - 2);
  const SeenThing* other = choices[pick(random_)];
  return other == best ? choices.back() : other;
}

std::optional<glm::vec2> Autoplay::chooseCatch(const Sight& sight, double seconds) {
  float reach = reach_ > 0 ? reach_ : kDefaultReach;
  const SeenThing* best = nullptr;
  float bestScore = 0;
  std::vector<const SeenThing*> choices;
  for (const SeenThing& t : sight.things) {
    if (t.kind != SeenThing::Kind::Enemy && t.kind != SeenThing::Kind::Prop) continue;
    if (t.boss || t.distance > reach * 1.05f || !noticed(t, seconds)) continue;
    // Threats first, then enemies over props, then the nearest; a little noise splits ties.
    const bool first = threatNoticed(t, seconds) || (style_.gunnersFirst && t.gunner);
    float score = t.distance + (first ? -100.0f : 0.0f) +
                  (t.kind == SeenThing::Kind::Prop ? 4.0f : 0.0f) + jitter(0.25f);
    // Drawn before the test, so a thing under a button changes nothing else of the bot's play.
    if (underButton(sight, t.screen, kButtonMargin)) continue;
    if (!best || score < bestScore) best = &t, bestScore = score;
    choices.push_back(&t);
  }
  if (!best) return std::nullopt;
  best = maybeWrong(best, choices);
  return scatter(best->screen + glm::vec2(jitter(3), jitter(3)));
}

std::optional<glm::vec2> Autoplay::chooseHurl(const Sight& sight, double seconds) {
  const SeenThing* best = nullptr;
  int bestCount = -1;
  float bestDistance = 0;
  std::vector<const SeenThing*> choices;
  for (const SeenThing& t : sight.things) {
    if (!noticed(t, seconds) || underButton(sight, t.screen, kButtonMargin)) continue;
    if (t.kind == SeenThing::Kind::BonusTarget) return scatter(t.screen);
    if ((t.kind != SeenThing::Kind::Enemy && t.kind != SeenThing::Kind::Bomb) || t.bonus) continue;
    int count = 0;
    for (const SeenThing& o : sight.things)
      if (o.kind == SeenThing::Kind::Enemy && groundDistance(o.world, t.world) <= kGroupRadius) ++count;
    if (t.kind == SeenThing::Kind::Bomb) count += 1;  // a bomb among them takes them all
    if (t.boss) count += 2;  // every body that reaches it takes a piece of its bar
    if (style_.hurlAtThreat && t.kind == SeenThing::Kind::Enemy && threatNoticed(t, seconds)) count += 100;
    if (count > bestCount || (count == bestCount && t.distance < bestDistance))
      best = &t, bestCount = count, bestDistance = t.distance;
    choices.push_back(&t);
  }
  if (!best) return std::nullopt;
  best = maybeWrong(best, choices);
  return scatter(best->screen + glm::vec2(jitter(4), jitter(4)));
}

// A mark near the edge, with the aim's spread, can fall off the screen; a finger stays on the glass.
engine::InputSnapshot Autoplay::pressAt(glm::vec2 mark, const Sight& sight, double seconds) {
  const bool known = sight.screen.x > 0 && sight.screen.y > 0;
  const glm::vec2 at = known ? glm::clamp(mark, glm::vec2(0), sight.screen) : mark;
  ++presses_;
  release_ = at;
  readyAt_ = seconds + style_.pressGap + jitter(static_cast<float>(style_.pressGapSpread));
  return engine::pointerPress(at);
}

// A player who sees nothing change for a long while (a target out of reach, a throw that never
// catches) gives the level up and starts it again.
bool Autoplay::nothingChanged(const Sight& sight, double seconds) {
  if (!sight.playing) {
    stillSince_.reset();
    return false;
  }
  Progress now{sight.character, 0, 0};
  for (const SeenThing& t : sight.things) {
    now.enemies += t.kind == SeenThing::Kind::Enemy;
    now.hits += t.hits;
  }
  const bool changed = glm::distance(now.character, lastProgress_.character) > kMoved ||
                       now.enemies != lastProgress_.enemies || now.hits != lastProgress_.hits;
  if (!stillSince_ || changed) {
    lastProgress_ = now;
    stillSince_ = seconds;
    return false;
  }
  return seconds - *stillSince_ >= kStuckSeconds;
}

engine::InputSnapshot Autoplay::decide(const Sight& sight, double seconds) {
  if (release_) {
    engine::InputSnapshot s = engine::pointerRelease(*release_);
    release_.reset();
    return s;
  }
  keepTrack(sight, seconds);
  if (!sight.buttons.empty()) {
    // A window came up: read it, then tap what moves play on. Play after it starts afresh.
    stillSince_.reset();
    if (!buttonSince_) buttonSince_ = seconds;
    if (seconds - *buttonSince_ < kButtonSeconds) return {};
    buttonSince_.reset();
    return pressAt(sight.buttons.front().second, sight, seconds);
  }
  buttonSince_.reset();
  if (nothingChanged(sight, seconds) && sight.giveUp) {
    stillSince_.reset();
    return pressAt(*sight.giveUp, sight, seconds);
  }
  reach_ = std::max(reach_, sight.reach);
  if (!sight.playing || sight.lassoOut || seconds < readyAt_) return {};
  std::optional<glm::vec2> target = sight.holding ? chooseHurl(sight, seconds) : chooseCatch(sight, seconds);
  // A hand that strays onto a button would tap it; the bot waits for a cleaner aim instead.
  if (!target || underButton(sight, *target)) return {};
  return pressAt(*target, sight, seconds);
}

}  // namespace app
