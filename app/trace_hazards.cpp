#include "app/trace_bindings.h"
#include "app/trace_records.h"
#include "game/base/enemy_kinds.h"
#include "game/enemies/bomb.h"
#include "game/enemies/boss_static_enemy.h"
#include "game/enemies/bullet.h"
#include "game/enemies/helicopter_action.h"
#include "game/enemies/melee_enemy.h"
#include "game/enemies/shooting_enemy.h"

namespace app {

namespace {

using nlohmann::json;

// The enemy kinds that write a record of their family's, or of the bosses'.
std::vector<std::string> kindsOf(bool (*which)(const Quorral::EnemyKindInfo&)) {
  std::vector<std::string> names;
  for (const auto& k : Quorral::enemyKinds())
    if (which(k)) names.emplace_back(k.name);
  return names;
}
bool shoots(const Quorral::EnemyKindInfo& k) { return k.family == Quorral::EnemyFamily::Shooting; }
bool closesIn(const Quorral::EnemyKindInfo& k) { return k.family == Quorral::EnemyFamily::Melee; }
bool isBoss(const Quorral::EnemyKindInfo& k) { return k.boss; }

// A bullet's end as harmless, under one name or the other as it stuck or not.
EventRecord harmless() {
  using Quorral::Bullet;
  const std::string plain(decltype(Bullet::OnHarmless)::name), stuck(Bullet::STUCK_RECORD);
  EventRecord r{{plain, stuck}, {}};
  r.bind = [plain, stuck](engine::Component& c, Trace& tr) {
    auto* b = dynamic_cast<Bullet*>(&c);
    if (!b) return;
    tr.keep(*b, b->OnHarmless.listen([&tr, b, plain, stuck](engine::Node* struck, bool stuckThere) {
      tr.emit(stuckThere ? stuck : plain,
              {{"bullet", b->node().name()}, {"on", struck->name()}, {"position", traceVec(b->node().position())}});
    }));
  };
  return r;
}

}  // namespace

// Gunners' warnings and shots, the boss's hits, the movers' catches, each bullet's launch, bounces, end
// as harmless or stuck, and expiry, each bomb's blast with what it knocked down, the helicopter's route.
std::vector<EventRecord> hazardRecords() {
  using namespace Quorral;
  return {
      record(&ShootingEnemy::OnWarning,
             [](ShootingEnemy& e, bool shown) { return json{{"enemy", e.node().name()}, {"value", shown}}; }, kindsOf(shoots)),
      record(&ShootingEnemy::OnShot, [](ShootingEnemy& e, engine::Node* b, const glm::vec3& v) {
        return json{{"bullet", b->name()}, {"by", e.node().name()}, {"position", traceVec(b->position())}, {"velocity", traceVec(v)}};
      }),
      record(&BossStaticEnemy::OnHit, [](BossStaticEnemy& e, int hits) {
        json j{{"enemy", e.node().name()}, {"hits", hits}, {"health", e.health}};
        j.update(describeBlow(e.LastBlow()));
        return j;
      }, kindsOf(isBoss)),
      record(&MeleeEnemy::OnCaughtCharacter, [](MeleeEnemy& e) { return json{{"enemy", e.node().name()}}; }, kindsOf(closesIn)),
      record(&Bullet::OnBounced, [](Bullet& b, int count) {
        return json{{"bullet", b.node().name()}, {"count", count}, {"position", traceVec(b.node().position())}};
      }),
      harmless(),
      record(&Bullet::OnHitCharacter, [](Bullet& b, engine::Node* struck) {
        return json{{"bullet", b.node().name()}, {"character", struck->name()}, {"position", traceVec(b.node().position())}};
      }),
      record(&Bullet::OnExpired, [](Bullet& b) { return json{{"bullet", b.node().name()}, {"stuck", b.Stucked()}}; }),
      record(&Bomb::OnExploded, [](Bomb& b, const std::vector<Enemy*>& struck) {
        json names = json::array();
        for (Enemy* e : struck) names.push_back(e->node().name());
        return json{{"bomb", b.node().name()}, {"position", traceVec(b.node().position())}, {"knockedDown", names}};
      }),
      record(&HelicopterAction::OnRouteStarted, [](HelicopterAction& h) { return json{{"helicopter", h.node().name()}}; }),
      record(&HelicopterAction::OnReturning, [](HelicopterAction& h) { return json{{"helicopter", h.node().name()}}; }),
  };
}

}  // namespace app
