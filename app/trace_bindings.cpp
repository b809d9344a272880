#include "app/trace_bindings.h"

#include "engine/haptics/haptics.h"
#include "game/enemies/enemy.h"
#include "game/flow/game_controller.h"
#include "game/ui/canvas_group_based.h"
#include "game/ui/my_button.h"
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

// The level manager's reports, each loaded level followed by a "scene" event of the new level's
// nodes; every panel's showing and hiding under its own kind (GameWindow.OnEnableAll, ...), and the
// taps of the buttons by name.
void bindFlowAndScreen(engine::Component& c, Trace& tr) {
  using namespace Quorral;
  if (auto* manager = dynamic_cast<LevelManager*>(&c)) {
    tr.keep(manager->OnLevelLoaded.listen([&tr, manager] {
      Level* level = manager->CurrentLevel();
      tr.emit("LevelManager.OnLevelLoaded", {{"level", level ? level->node().name() : std::string()},
                                             {"index", manager->CurrentLevelNumber()}});
      tr.emitScene();
    }));
  }
  on(c, tr, &LevelManager::OnLevelCompleted, "LevelManager.OnLevelCompleted", none);
  on(c, tr, &LevelManager::OnLevelNotPassed, "LevelManager.OnLevelNotPassed", none);
  if (auto* panel = dynamic_cast<CanvasGroupBased*>(&c)) {
    const std::string name = Trace::gameKind(c) + ".OnEnableAll", node = c.node().name();
    tr.keep(panel->OnEnableAll.listen([&tr, name, node](bool v) { tr.emit(name, {{"value", v}, {"node", node}}); }));
  }
  if (auto* button = dynamic_cast<MyButton*>(&c)) {
    const std::string node = c.node().name();
    tr.keep(button->OnClick.listen([&tr, node] { tr.emit("MyButton.OnClick", {{"button", node}}); }));
  }
}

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
  trace.addBinder(bindFlowAndScreen);
}

}  // namespace app
