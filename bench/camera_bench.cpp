// How still the picture holds while a player aims, over every level of the index played headless by
// the bot at a person's pace (`quorral balance --human`), seeds 1 to 3, on a 540x960 screen:
//
//   camera steadiness: the largest movement on screen of a standing target enemy (one of the encounter's
//     living targets that has not moved in the world) from the frame a body is caught to the frame it
//     is hurled or dropped. Goal: under 30 px.
//   camera drift: once the hero has stopped at an encounter and nothing moves (no target walks or is
//     pushed, the lasso is idle, no hard blow is kicking the view), how fast such an enemy still slides across the screen, the mean over
//     each still stretch from SETTLE_SECONDS after the hero stopped; the largest. Goal: under 5 px/s.
//
// A row per level, then the two lines.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay.h"
#include "app/balance.h"
#include "engine/core/engine.h"
#include "engine/data/data.h"
#include "engine/render/camera.h"
#include "game/camera/camera_controller.h"
#include "game/content/level/level_reader.h"
#include "game/feedback/camera_kick.h"
#include "game/player/character.h"
#include "game/player/lasso.h"

namespace {

constexpr int TRIES = 3;
constexpr float STANDING = 0.05f;       // metres an enemy may sway and still count as standing
constexpr float STILL = 0.002f;         // metres a frame: the hero or an enemy does not move
// A person's reaction to the hero's stop (the human bot's): what the picture does before it is
// what a player sees arrive, not what they aim at.
const double SETTLE_SECONDS = app::PlayStyle::human().reaction;

struct Worst {
  double value = 0;
  std::uint64_t seed = 0;
  double at = 0;  // game seconds into the try
};

struct Watch {
  // Between a catch and its hurl: each standing target's world and screen position at the catch.
  struct Held {
    std::map<const Quorral::Enemy*, std::pair<glm::vec3, glm::vec2>> from;
  };
  std::optional<Held> held;
  // The hero's stop and what moved in the frame before.
  std::optional<glm::vec3> heroWas;
  double stoppedFor = 0;
  std::map<const Quorral::Enemy*, std::pair<glm::vec3, glm::vec2>> lastFrame;
  double stretchPixels = 0, stretchSeconds = 0;
  Worst steadiness, drift;
  std::uint64_t seed = 0;

  void endStretch(double at) {
    if (stretchSeconds >= 0.25) {
      const double speed = stretchPixels / stretchSeconds;
      if (speed > drift.value) drift = {speed, seed, at};
    }
    stretchPixels = stretchSeconds = 0;
  }

  void operator()(engine::Engine& engine) {
    const double dt = engine.time().unscaledDeltaTime;
    const double at = engine.time().unscaledTime;
    engine::Scene& scene = engine.scene();
    Quorral::CameraController* controller = nullptr;
    for (auto* c : scene.findAll<Quorral::CameraController>()) controller = c;
    Quorral::Character* hero = nullptr;
    for (auto* c : scene.findAll<Quorral::Character>())
      if (c->node().activeInHierarchy() && !c->Killed()) hero = c;
    engine::Camera* camera = engine::Camera::main(scene);
    if (!controller || !hero || !camera || !hero->Lasso() || !controller->Active() ||
        controller->Mode() != Quorral::CameraController::TargetingType::Target) {
      held.reset(), heroWas.reset(), lastFrame.clear(), endStretch(at);
      return;
    }
    const glm::vec2 screen(engine.screenSize());
    std::map<const Quorral::Enemy*, std::pair<glm::vec3, glm::vec2>> now;
    for (auto& ref : *controller->TargetsEnemies()) {
      const Quorral::Enemy* e = ref.get();
      if (!e || e->Killed() || e->Attracted()) continue;
      const glm::vec3 p = camera->worldToScreenPoint(e->node().position());
      if (p.z <= 0 || p.x < 0 || p.y < 0 || p.x > screen.x || p.y > screen.y) continue;
      now[e] = {e->node().position(), glm::vec2(p)};
    }

    const glm::vec3 heroAt = hero->node().position();
    const bool heroStill = heroWas && glm::distance(*heroWas, heroAt) < STILL;
    Quorral::Lasso& lasso = *hero->Lasso();
    // The window opens at the catch, or at the hero's stop when the catch came on the run.
    if (!lasso.Attracted() || !heroStill) {
      held.reset();
    } else if (!held) {
      held = Held{now};
    }
    if (held) {
      for (auto& [e, was] : held->from) {
        auto it = now.find(e);
        if (it == now.end() || glm::distance(it->second.first, was.first) > STANDING) continue;
        const double moved = glm::distance(it->second.second, was.second);
        if (moved > steadiness.value) steadiness = {moved, seed, at};
      }
    }

    stoppedFor = heroStill ? stoppedFor + dt : 0;
    heroWas = heroAt;
    bool still = heroStill && lasso.Phase() == Quorral::LassoPhase::Ready && !lasso.Attracted() && !now.empty();
    for (auto* kick : scene.findAll<Quorral::CameraKick>()) still = still && !kick->Kicking();
    double slide = 0;
    for (auto& [e, p] : now) {
      auto was = lastFrame.find(e);
      if (was == lastFrame.end() || glm::distance(was->second.first, p.first) > STILL) {
        still = false;
        break;
      }
      slide = std::max(slide, static_cast<double>(glm::distance(was->second.second, p.second)));
    }
    lastFrame = std::move(now);
    if (still && stoppedFor >= SETTLE_SECONDS) {
      stretchPixels += slide;
      stretchSeconds += dt;
    } else {
      endStretch(at);
    }
  }
};

struct LevelRow {
  std::string name;
  Worst steadiness, drift;
};

}  // namespace

int main() {
  const std::string index = Quorral::content::levelsDirectory() + "/index.json";
  engine::Problems problems;
  const auto files = Quorral::content::readLevelIndex(index, problems);
  if (!files || files->empty()) {
    std::fprintf(stderr, "%s\ncamera: %s: the level index has problems\n", problems.text().c_str(), index.c_str());
    return 1;
  }
  std::printf("  %-17s %14s %22s   %s\n", "level (person)", "steadiness px", "drift px/s", "worst: seed, second");
  const app::BalanceOptions defaults;
  LevelRow all{"all"};
  for (const std::string& file : *files) {
    LevelRow row{std::filesystem::path(file).stem().string()};
    for (std::uint64_t seed = 1; seed <= TRIES; ++seed) {
      Watch watch;
      watch.seed = seed;
      app::playTry(file, seed, defaults.frameLimit, true, {}, [&](engine::Engine& e) { watch(e); });
      watch.endStretch(0);
      if (watch.steadiness.value > row.steadiness.value) row.steadiness = watch.steadiness;
      if (watch.drift.value > row.drift.value) row.drift = watch.drift;
    }
    std::printf("  %-17s %14.1f %22.2f   steadiness seed %llu at %.1f s, drift seed %llu at %.1f s\n", row.name.c_str(),
                row.steadiness.value, row.drift.value, static_cast<unsigned long long>(row.steadiness.seed),
                row.steadiness.at, static_cast<unsigned long long>(row.drift.seed), row.drift.at);
    if (row.steadiness.value > all.steadiness.value) all.steadiness = row.steadiness, all.name = row.name;
    all.drift.value = std::max(all.drift.value, row.drift.value);
  }
  std::printf("camera steadiness: %.1f px\n", all.steadiness.value);
  std::printf("camera drift: %.2f px/s\n", all.drift.value);
  return 0;
}
