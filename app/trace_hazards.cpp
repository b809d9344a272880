#include "app/trace_bindings.h"
#include "game/enemies/bomb.h"
#include "game/enemies/boss_static_enemy.h"
#include "game/enemies/bullet.h"
#include "game/enemies/helicopter_action.h"
#include "game/enemies/melee_enemy.h"
#include "game/enemies/shooting_enemy.h"

namespace app {

namespace {

// Binds `event` of a component of type T; `fields` gets the component and the event's arguments.
template <class T, class... Args, class F>
void bindEvent(engine::Component& c, Trace& trace, engine::Event<Args...> T::*event, std::string name, F fields) {
  auto* t = dynamic_cast<T*>(&c);
  if (!t) return;
  // The record names the concrete kind: StaticEnemy or BossStaticEnemy, MovingEnemy or TargetingMovingEnemy.
  const std::string dot = name.find('.') == 0 ? Trace::gameKind(c) + name : name;
  trace.keep((t->*event).listen([&trace, t, dot, fields](Args... args) { trace.emit(dot, fields(*t, args...)); }));
}

}  // namespace

void bindHazardEvents(Trace& trace) {
  using namespace Quorral;
  trace.addBinder([](engine::Component& c, Trace& tr) {
    bindEvent(c, tr, &ShootingEnemy::OnWarning, ".OnWarning",
         [](ShootingEnemy& e, bool shown) { return nlohmann::json{{"enemy", e.node().name()}, {"value", shown}}; });
    bindEvent(c, tr, &ShootingEnemy::OnShot, "Bullet.Launched", [](ShootingEnemy& e, engine::Node* b, const glm::vec3& v) {
      return nlohmann::json{{"bullet", b->name()}, {"by", e.node().name()}, {"position", traceVec(b->position())}, {"velocity", traceVec(v)}};
    });
    bindEvent(c, tr, &BossStaticEnemy::OnHit, ".OnHit", [](BossStaticEnemy& e, int hits) {
      nlohmann::json j{{"enemy", e.node().name()}, {"hits", hits}, {"health", e.health}};
      j.update(describeBlow(e.LastBlow()));
      return j;
    });
    bindEvent(c, tr, &MeleeEnemy::OnCaughtCharacter, ".OnCaughtCharacter",
         [](MeleeEnemy& e) { return nlohmann::json{{"enemy", e.node().name()}}; });
    bindEvent(c, tr, &Bullet::OnBounced, "Bullet.Bounced", [](Bullet& b, int count) {
      return nlohmann::json{{"bullet", b.node().name()}, {"count", count}, {"position", traceVec(b.node().position())}};
    });
    if (auto* b = dynamic_cast<Bullet*>(&c))
      tr.keep(b->OnHarmless.listen([&tr, b](engine::Node* struck, bool stuck) {
        tr.emit(stuck ? "Bullet.Stuck" : "Bullet.Harmless",
                {{"bullet", b->node().name()}, {"on", struck->name()}, {"position", traceVec(b->node().position())}});
      }));
    bindEvent(c, tr, &Bullet::OnHitCharacter, "Bullet.HitCharacter", [](Bullet& b, engine::Node* struck) {
      return nlohmann::json{{"bullet", b.node().name()}, {"character", struck->name()}, {"position", traceVec(b.node().position())}};
    });
    bindEvent(c, tr, &Bullet::OnExpired, "Bullet.Expired",
         [](Bullet& b) { return nlohmann::json{{"bullet", b.node().name()}, {"stuck", b.Stucked()}}; });
    bindEvent(c, tr, &Bomb::OnExploded, "Bomb.Exploded", [](Bomb& b, const std::vector<Enemy*>& struck) {
      nlohmann::json names = nlohmann::json::array();
      for (Enemy* e : struck) names.push_back(e->node().name());
      return nlohmann::json{{"bomb", b.node().name()}, {"position", traceVec(b.node().position())}, {"knockedDown", names}};
    });
    bindEvent(c, tr, &HelicopterAction::OnRouteStarted, "HelicopterAction.OnRouteStarted",
         [](HelicopterAction& h) { return nlohmann::json{{"helicopter", h.node().name()}}; });
    bindEvent(c, tr, &HelicopterAction::OnReturning, "HelicopterAction.OnReturning",
         [](HelicopterAction& h) { return nlohmann::json{{"helicopter", h.node().name()}}; });
  });
}

}  // namespace app
