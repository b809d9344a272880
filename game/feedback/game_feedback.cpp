#include "game/feedback/game_feedback.h"

#include <algorithm>

#include "engine/render/render.h"
#include "game/enemies/bomb.h"
#include "game/enemies/boss_static_enemy.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_controller.h"
#include "game/player/lasso.h"

namespace Quorral {

namespace {

constexpr int SPARKS = 14;           // particles of a struck figure's burst
constexpr float CHEST = 1.1f;        // metres above a figure's feet, where the sparks fly from

bool struckDown(KillCause::Kind kind) {
  using K = KillCause::Kind;
  return kind == K::Impact || kind == K::Swing || kind == K::HeldProp || kind == K::Bomb;
}

// Sparks: short white-gold streaks, out in every direction, gone in a quarter second.
engine::ParticleSettings sparkSettings() {
  engine::ParticleSettings s;
  s.playOnStart = false;
  s.looping = false;
  s.rate = 0;
  s.maxParticles = 120;
  s.lifetime = {0.14f, 0.26f};
  s.speed = {3, 7};
  s.size = {0.12f, 0.22f};
  s.endSize = 0.2f;
  s.startColor = {1, 0.95f, 0.75f, 1};
  s.endColor = {1, 0.6f, 0.2f, 0};
  s.gravity = {0, -6, 0};
  s.additive = true;
  return s;
}

}  // namespace

const char* describe(FeedbackKind kind) {
  switch (kind) {
    case FeedbackKind::LossFlash: return "loss flash";
    case FeedbackKind::HitFlash: return "hit flash";
    case FeedbackKind::Kick: return "kick";
    case FeedbackKind::Sparks: return "sparks";
  }
  return "";
}

void GameFeedback::onAttach() {
  sparks = scene().createNode("Sparks", &node())->addComponent<engine::ParticleSystem>(sparkSettings());
  starting = scene().onComponentStarting.listen([this](engine::Component* c) { bind(*c); });
}

void GameFeedback::bind(engine::Component& c) {
  if (auto* manager = dynamic_cast<LevelManager*>(&c))
    bound.keep(c, manager->OnLevelNotPassed.listen([this] {
      if (!flash) return;
      flash->Flash(tuning.lossFlash);
      OnShown.raise(FeedbackKind::LossFlash, nullptr);
    }));
  if (auto* held = dynamic_cast<Lasso*>(&c)) lasso = held;
  if (auto* enemy = dynamic_cast<Enemy*>(&c)) bound.keep(c, enemy->OnKilled.listen([this](Enemy* e) { if (e) Enemy_OnKilled(*e); }));
  if (auto* boss = dynamic_cast<BossStaticEnemy*>(&c))
    bound.keep(c, boss->OnHit.listen([this, boss](int) {
      strike(*boss);
      kickView(tuning.impactKick, 1, &boss->node());
    }));
  if (auto* bomb = dynamic_cast<Bomb*>(&c))
    bound.keep(c, bomb->OnExploded.listen([this, bomb](const std::vector<Enemy*>&) {
      kickView(tuning.blastKick, 1, &bomb->node());
    }));
}

// A boss's blows are told by its hits; the other kinds' by their deaths.
void GameFeedback::Enemy_OnKilled(Enemy& enemy) {
  const KillCause& cause = enemy.CauseOfDeath();
  if (dynamic_cast<BossStaticEnemy*>(&enemy) || !struckDown(cause.kind)) return;
  strike(enemy);
  if (cause.kind == KillCause::Kind::Impact && cause.speed >= tuning.heavySpeed)
    kickView(tuning.impactKick, std::min(cause.speed / tuning.heavySpeed, 2.0f), &enemy.node());
}

void GameFeedback::strike(Enemy& enemy) {
  if (engine::SkinnedMeshRenderer* mesh = enemy.MeshRenderer()) {
    std::erase_if(lit, [mesh](const Lit& l) { return l.mesh.get() == mesh; });
    lit.push_back({mesh, 0});
    mesh->material().flash = 1;
    OnShown.raise(FeedbackKind::HitFlash, &enemy.node());
  }
  burst(sparks.get(), enemy.node().position() + glm::vec3(0, CHEST, 0), SPARKS, FeedbackKind::Sparks, &enemy.node());
}

void GameFeedback::kickView(const FeedbackTuning::Kick& k, float share, engine::Node* about) {
  // A jolt between the catch and the hurl moves the targets the player is aiming at.
  if (!kick || (lasso && lasso->Attracted())) return;
  kick->Kick({k.metres * share, k.degrees * share}, tuning.kickSeconds, tuning.kickSwings);
  OnShown.raise(FeedbackKind::Kick, about);
}

void GameFeedback::burst(engine::ParticleSystem* fx, const glm::vec3& at, int count, FeedbackKind kind, engine::Node* about) {
  if (!fx) return;
  fx->node().setPosition(at);
  fx->emit(count);
  OnShown.raise(kind, about);
}

// The struck figures' flash dies away in real time.
void GameFeedback::update() {
  const float dt = static_cast<float>(time().unscaledDeltaTime);
  for (Lit& l : lit) {
    l.age += dt;
    if (engine::SkinnedMeshRenderer* mesh = l.mesh.get())
      mesh->material().flash = std::max(0.0f, 1 - l.age / std::max(tuning.hitFlashSeconds, 1e-3f));
  }
  std::erase_if(lit, [this](const Lit& l) { return !l.mesh.present() || l.age >= tuning.hitFlashSeconds; });
}

}  // namespace Quorral
