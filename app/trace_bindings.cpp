#include "app/trace_bindings.h"

#include "engine/haptics/haptics.h"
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
  });
  bindHazardEvents(trace);
}

}  // namespace app
