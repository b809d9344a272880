#include "app/trace_bindings.h"

#include <cmath>

#include "engine/haptics/haptics.h"
#include "game/bonus/bonus_game.h"
#include "game/flow/level.h"
#include "game/path/gameplay_handler.h"
#include "game/enemies/enemy.h"
#include "game/player/character.h"
#include "game/player/lasso.h"

namespace app {

namespace {

// Binds one event of a component type: "Class.Event" with the fields that `fields` makes of the args.
template <class T, class... Args, class F>
void on(engine::Component& c, Trace& trace, engine::Event<Args...> T::*event, const char* name, F fields) {
  auto* t = dynamic_cast<T*>(&c);
  if (!t) return;
  trace.keep((t->*event).listen([&trace, name, fields](Args... args) { trace.emit(name, fields(args...)); }));
}

nlohmann::json none() { return nlohmann::json::object(); }
nlohmann::json coins(int c) { return nlohmann::json{{"coins", c}}; }
double metres(float v) { return std::round(static_cast<double>(v) * 1000.0) / 1000.0; }

}  // namespace

void bindGameEvents(Trace& trace, engine::Engine& engine) {
  using namespace Quorral;
  trace.keep(engine.system<engine::Haptics>().onPlayed.listen(
      [&trace](const engine::HapticEffect& e) { trace.emit("Haptics.Played", {{"effect", engine::describe(e)}}); }));
  trace.addBinder([](engine::Component& c, Trace& tr) {
    on(c, tr, &Character::OnMovementFinished, "Character.OnMovementFinished", none);
    on(c, tr, &Character::OnJumpFinished, "Character.OnJumpFinished", none);
    on(c, tr, &Character::OnKilled, "Character.OnKilled", none);
    on(c, tr, &Lasso::OnThrowing, "Lasso.OnThrowing", [](bool v) { return nlohmann::json{{"value", v}}; });
    on(c, tr, &Lasso::OnRotating, "Lasso.OnRotating", [](bool v) { return nlohmann::json{{"value", v}}; });
    on(c, tr, &Enemy::OnKilled, "Enemy.OnKilled",
       [](Enemy* e) { return nlohmann::json{{"enemy", e ? e->node().name() : std::string()}}; });
    on(c, tr, &Level::OnLevelLoaded, "Level.OnLevelLoaded", none);
    on(c, tr, &Level::OnLevelCompleted, "Level.OnLevelCompleted", none);
    on(c, tr, &Level::OnLevelLosing, "Level.OnLevelLosing", none);
    on(c, tr, &Level::OnCoinsAvailable, "Level.OnCoinsAvailable", coins);
    on(c, tr, &Level::OnProgressUpdated, "Level.OnProgressUpdated", [](LevelProgress p) {
      return nlohmann::json{{"current", metres(p.CurrentValue)}, {"min", metres(p.MinValue)}, {"max", metres(p.MaxValue)}};
    });
    on(c, tr, &GameplayHandler::OnDistanceTraveled, "GameplayHandler.OnDistanceTraveled", [](float current, float total) {
      return nlohmann::json{{"current", metres(current)}, {"total", metres(total)}};
    });
    on(c, tr, &GameplayHandler::OnHittingInBonusGame, "GameplayHandler.OnHittingInBonusGame", coins);
    on(c, tr, &GameplayHandler::OnLevelCompleted, "GameplayHandler.OnLevelCompleted", none);
    on(c, tr, &BonusGame::OnHitting, "BonusGame.OnHitting", coins);
    on(c, tr, &BonusGame::OnMissing, "BonusGame.OnMissing", none);
  });
}

}  // namespace app
