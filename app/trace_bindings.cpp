#include "app/trace_bindings.h"

#include <cmath>

#include "engine/audio/audio.h"
#include "engine/haptics/haptics.h"
#include "game/bonus/bonus_game.h"
#include "game/flow/level.h"
#include "game/path/gameplay_handler.h"
#include "game/enemies/enemy.h"
#include "game/feedback/game_feedback.h"
#include "game/flow/game_controller.h"
#include "game/ui/canvas_group_based.h"
#include "game/ui/my_button.h"
#include "game/player/character.h"
#include "game/player/destroyer.h"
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
double hundredths(float v) { return std::round(static_cast<double>(v) * 100.0) / 100.0; }

// A sound as designers tune it: its name, the play's own volume and pitch, whether it loops.
nlohmann::json sound(const engine::SoundReport& r) {
  nlohmann::json j{{"sound", r.sound}, {"volume", hundredths(r.volume)}, {"pitch", hundredths(r.pitch)}};
  if (r.loop) j["loop"] = true;
  if (!r.why.empty()) j["why"] = r.why;
  return j;
}

// A body as designers know it: the enemy a part belongs to, else the node itself.
std::string bodyName(const engine::Node& n) {
  if (auto* e = n.getComponentInParent<Quorral::Enemy>()) return e->node().name();
  return n.name();
}

nlohmann::json killed(Quorral::Enemy* e) {
  nlohmann::json j{{"enemy", e ? e->node().name() : std::string()}};
  if (!e) return j;
  j.update(describeBlow(e->CauseOfDeath()));
  return j;
}

}  // namespace

nlohmann::json describeBlow(const Quorral::KillCause& cause) {
  nlohmann::json j{{"cause", Quorral::describe(cause.kind)}};
  if (cause.by) j["by"] = bodyName(*cause.by);
  if (cause.speed > 0) j["speed"] = std::round(static_cast<double>(cause.speed) * 100.0) / 100.0;
  return j;
}

namespace {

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
  on(c, tr, &GameFeedback::OnShown, "GameFeedback.OnShown", [](FeedbackKind kind, engine::Node* about) {
    nlohmann::json j{{"kind", describe(kind)}};
    if (about) j["about"] = bodyName(*about);
    return j;
  });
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

const std::vector<std::string>& traceEventNames() {
  // Every name written above and in trace_hazards.cpp and session.cpp; a panel's showing goes under
  // its own kind (bindFlowAndScreen), so each kind of panel is named.
  static const std::vector<std::string> names = {
      "run", "scene", "end", "Time.TimeScale", "Store.Write", "Store.Saved", "Haptics.Played", "Audio.Played", "Audio.Stopped",
      "LevelManager.OnLevelLoaded", "LevelManager.OnLevelCompleted", "LevelManager.OnLevelNotPassed",
      "GameWindow.OnEnableAll", "VictoryWindow.OnEnableAll", "LosingWindow.OnEnableAll", "CoinsPanel.OnEnableAll",
      "MyButton.OnEnableAll", "MyButton.OnClick",
      "Character.OnMovementFinished", "Character.OnJumpFinished", "Character.OnKilled",
      "Lasso.OnThrowing", "Lasso.OnRotating", "Lasso.Pressed", "Lasso.Caught", "Lasso.Released",
      "Enemy.OnKilled", "Destroyer.OnRemoved", "Level.OnLevelLoaded", "Level.OnLevelCompleted",
      "Level.OnLevelLosing", "Level.OnCoinsAvailable", "Level.OnProgressUpdated",
      "GameplayHandler.OnDistanceTraveled", "GameplayHandler.OnHittingInBonusGame", "GameplayHandler.OnLevelCompleted",
      "BonusGame.OnHitting", "BonusGame.OnMissing",
      "StaticEnemy.OnWarning", "BossStaticEnemy.OnWarning", "BossStaticEnemy.OnHit", "MovingEnemy.OnCaughtCharacter",
      "TargetingMovingEnemy.OnCaughtCharacter", "Bullet.Launched", "Bullet.HitCharacter", "Bullet.Bounced",
      "Bullet.Harmless", "Bullet.Stuck", "Bullet.Expired", "Bomb.Exploded", "HelicopterAction.OnRouteStarted",
      "HelicopterAction.OnReturning", "GameFeedback.OnShown"};
  return names;
}

void bindGameEvents(Trace& trace, engine::Engine& engine) {
  using namespace Quorral;
  trace.keep(engine.system<engine::Haptics>().onPlayed.listen(
      [&trace](const engine::HapticEffect& e) { trace.emit("Haptics.Played", {{"effect", engine::describe(e)}}); }));
  auto& audio = engine.system<engine::Audio>();
  trace.keep(audio.onPlayed.listen([&trace](const engine::SoundReport& r) { trace.emit("Audio.Played", sound(r)); }));
  trace.keep(audio.onStopped.listen([&trace](const engine::SoundReport& r) { trace.emit("Audio.Stopped", sound(r)); }));
  trace.addBinder([](engine::Component& c, Trace& tr) {
    on(c, tr, &Character::OnMovementFinished, "Character.OnMovementFinished", none);
    on(c, tr, &Character::OnJumpFinished, "Character.OnJumpFinished", none);
    on(c, tr, &Character::OnKilled, "Character.OnKilled", none);
    on(c, tr, &Lasso::OnThrowing, "Lasso.OnThrowing", [](bool v) { return nlohmann::json{{"value", v}}; });
    on(c, tr, &Lasso::OnRotating, "Lasso.OnRotating", [](bool v) { return nlohmann::json{{"value", v}}; });
    on(c, tr, &Lasso::OnPressed, "Lasso.Pressed", [](const glm::vec2& screen, const glm::vec3& world) {
      return nlohmann::json{{"screen", traceVec(screen)}, {"world", traceVec(world)}};
    });
    on(c, tr, &Lasso::OnCaught, "Lasso.Caught", [](engine::Node& body, const glm::vec3& at) {
      return nlohmann::json{{"body", body.name()}, {"at", traceVec(at)}};
    });
    on(c, tr, &Lasso::OnReleased, "Lasso.Released", [](engine::Node& body, const glm::vec3& direction) {
      return nlohmann::json{{"body", body.name()}, {"direction", traceVec(direction)}};
    });
    on(c, tr, &Enemy::OnKilled, "Enemy.OnKilled", killed);
    if (auto* d = dynamic_cast<Destroyer*>(&c))
      tr.keep(d->OnRemoved.listen([&tr, d](engine::Node& removed) {
        tr.emit("Destroyer.OnRemoved", {{"volume", d->node().name()}, {"removed", removed.name()}});
      }));
    if (auto* level = dynamic_cast<Level*>(&c)) {
      const std::string name = c.node().name();  // the template's: "level_02"
      tr.keep(level->OnLevelLoaded.listen([&tr, name] { tr.emit("Level.OnLevelLoaded", {{"level", name}}); }));
    }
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
  trace.addBinder(bindFlowAndScreen);
  bindHazardEvents(trace);
}

}  // namespace app
