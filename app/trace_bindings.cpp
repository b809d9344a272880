#include "app/trace_bindings.h"

#include <cmath>

#include "app/trace_records.h"
#include "engine/audio/audio.h"
#include "engine/haptics/haptics.h"
#include "game/bonus/bonus_game.h"
#include "game/enemies/enemy.h"
#include "game/feedback/game_feedback.h"
#include "game/flow/game_controller.h"
#include "game/flow/gameplay_handler.h"
#include "game/flow/level.h"
#include "game/player/character.h"
#include "game/player/destroyer.h"
#include "game/player/lasso.h"
#include "game/ui/canvas_group_based.h"
#include "game/ui/my_button.h"

namespace app {

namespace {

using nlohmann::json;

// The records the session and the trace write themselves.
const char* const RUN_RECORDS[] = {"run",         "scene",          "end",          "Time.TimeScale", "Store.Write",
                                   "Store.Saved", "Haptics.Played", "Audio.Played", "Audio.Stopped"};
// quorral edit's own (app/editor/).
const char* const EDITOR_RECORDS[] = {"Editor.Selected", "Editor.Changed",     "Editor.Undone",    "Editor.Redone",
                                      "Editor.Saved",    "Editor.PlayStarted", "Editor.PlayEnded", "Editor.BotChecked"};

// The kinds of panel, each of whose showing and hiding goes under its own name.
const std::vector<std::string> PANEL_KINDS = {"GameWindow", "VictoryWindow", "LosingWindow", "CoinsPanel", "MyButton"};

constexpr auto coins = [](const auto&, int c) { return json{{"coins", c}}; };
constexpr auto flag = [](const auto&, bool v) { return json{{"value", v}}; };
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

json killed(const Quorral::Enemy&, Quorral::Enemy* e) {
  json j{{"enemy", e ? e->node().name() : std::string()}};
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

// The level manager's reports, each loaded level followed by a "scene" event of the new level's nodes.
EventRecord levelLoaded() {
  using Quorral::LevelManager;
  EventRecord r{{std::string(decltype(LevelManager::OnLevelLoaded)::name)}, {}};
  r.bind = [](engine::Component& c, Trace& tr) {
    auto* manager = dynamic_cast<LevelManager*>(&c);
    if (!manager) return;
    tr.keep(*manager, manager->OnLevelLoaded.listen([&tr, manager] {
      Quorral::Level* level = manager->CurrentLevel();
      tr.emit(std::string(decltype(LevelManager::OnLevelLoaded)::name),
              {{"level", level ? level->node().name() : std::string()}, {"index", manager->CurrentLevelNumber()}});
      tr.emitScene();
    }));
  };
  return r;
}

}  // namespace

std::string recordKind(const engine::Component& c) {
  if (auto* enemy = dynamic_cast<const Quorral::Enemy*>(&c)) return std::string(Quorral::describe(enemy->Kind()).name);
  return Trace::gameKind(c);
}

std::vector<EventRecord> playRecords() {
  using namespace Quorral;
  return {
      record(&Character::OnMovementFinished, none),
      record(&Character::OnJumpFinished, none),
      record(&Character::OnKilled, none),
      record(&Lasso::OnThrowing, flag),
      record(&Lasso::OnRotating, flag),
      record(&Lasso::OnPressed, [](Lasso&, const glm::vec2& screen, const glm::vec3& world) {
        return json{{"screen", traceVec(screen)}, {"world", traceVec(world)}};
      }),
      record(&Lasso::OnCaught, [](Lasso&, engine::Node& body, const glm::vec3& at) {
        return json{{"body", body.name()}, {"at", traceVec(at)}};
      }),
      record(&Lasso::OnReleased, [](Lasso&, engine::Node& body, const glm::vec3& direction) {
        return json{{"body", body.name()}, {"direction", traceVec(direction)}};
      }),
      record(&Enemy::OnKilled, killed),
      record(&Destroyer::OnRemoved, [](Destroyer& d, engine::Node& removed) {
        return json{{"volume", d.node().name()}, {"removed", removed.name()}};
      }),
      // The template's name: "level_02".
      record(&Level::OnLevelLoaded, [](Level& level) { return json{{"level", level.node().name()}}; }),
      record(&Level::OnLevelCompleted, none),
      record(&Level::OnLevelLosing, none),
      record(&Level::OnCoinsAvailable, coins),
      record(&Level::OnProgressUpdated, [](Level&, LevelProgress p) {
        return json{{"current", metres(p.CurrentValue)}, {"min", metres(p.MinValue)}, {"max", metres(p.MaxValue)}};
      }),
      record(&GameplayHandler::OnDistanceTraveled, [](GameplayHandler&, float current, float total) {
        return json{{"current", metres(current)}, {"total", metres(total)}};
      }),
      record(&GameplayHandler::OnHittingInBonusGame, coins),
      record(&GameplayHandler::OnLevelCompleted, none),
      record(&BonusGame::OnHitting, coins),
      record(&BonusGame::OnMissing, none),
      levelLoaded(),
      record(&LevelManager::OnLevelCompleted, none),
      record(&LevelManager::OnLevelNotPassed, none),
      record(&CanvasGroupBased::OnEnableAll,
             [](CanvasGroupBased& panel, bool v) { return json{{"value", v}, {"node", panel.node().name()}}; }, PANEL_KINDS),
      record(&MyButton::OnClick, [](MyButton& button) { return json{{"button", button.node().name()}}; }),
      record(&GameFeedback::OnShown, [](GameFeedback&, FeedbackKind kind, engine::Node* about) {
        json j{{"kind", describe(kind)}};
        if (about) j["about"] = bodyName(*about);
        return j;
      }),
  };
}

const std::vector<std::string>& traceEventNames() {
  static const std::vector<std::string> names = [] {
    std::vector<std::string> all(std::begin(RUN_RECORDS), std::end(RUN_RECORDS));
    all.insert(all.end(), std::begin(EDITOR_RECORDS), std::end(EDITOR_RECORDS));
    for (const auto& records : {playRecords(), hazardRecords()})
      for (const auto& r : records) all.insert(all.end(), r.names.begin(), r.names.end());
    return all;
  }();
  return names;
}

void bindGameEvents(Trace& trace, engine::Engine& engine) {
  trace.keep(engine.system<engine::Haptics>().onPlayed.listen(
      [&trace](const engine::HapticEffect& e) { trace.emit("Haptics.Played", {{"effect", engine::describe(e)}}); }));
  auto& audio = engine.system<engine::Audio>();
  trace.keep(audio.onPlayed.listen([&trace](const engine::SoundReport& r) { trace.emit("Audio.Played", sound(r)); }));
  trace.keep(audio.onStopped.listen([&trace](const engine::SoundReport& r) { trace.emit("Audio.Stopped", sound(r)); }));
  for (auto records : {playRecords(), hazardRecords()})
    for (auto& r : records) trace.addBinder(std::move(r.bind));
}

}  // namespace app
