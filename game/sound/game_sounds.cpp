#include "game/sound/game_sounds.h"

#include <algorithm>

#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "game/base/constants.h"
#include "game/base/settings.h"
#include "game/bonus/bonus_game.h"
#include "game/enemies/bomb.h"
#include "game/enemies/boss_static_enemy.h"
#include "game/enemies/bullet.h"
#include "game/enemies/helicopter_action.h"
#include "game/enemies/shooting_enemy.h"
#include "game/flow/game_controller.h"
#include "game/ui/coins_panel.h"
#include "game/ui/game_window.h"
#include "game/ui/tutorial_viewer.h"

namespace Quorral {

namespace {

float coinPitch(int index) { return 1.0f + GameSounds::COIN_PITCH_STEP * static_cast<float>(index); }

}  // namespace

engine::Audio& GameSounds::audio() { return engine().system<engine::Audio>(); }

void GameSounds::onAttach() {
  audio().setEnabled(Settings::SoundEnabled());
  starting = scene().onComponentStarting.listen([this](engine::Component* c) { bind(*c); });
  contacts = engine().system<engine::PhysicsWorld>().onContact.listen(
      [this](const engine::Collision& c) { Physics_OnContact(c); });
}

void GameSounds::onDestroy() {
  audio().stop(swing);
  audio().stop(musicVoice);
  for (const Loop& l : loops) audio().stop(l.voice);
}

template <class F>
void GameSounds::keep(engine::Component& owner, F&& listen) {
  bound.keep(owner, listen());
}

void GameSounds::playAt(const char* sound, const engine::Node& at) { audio().play(sound, {.at = at.position()}); }

void GameSounds::setMusic(const std::string& name) {
  if (name == music && audio().playing(musicVoice)) return;
  audio().stop(musicVoice);
  music = name;
  musicVoice = name.empty() ? engine::Voice{} : audio().play(name);
}

// Each kind's events, as the kind starts.
void GameSounds::bind(engine::Component& c) {
  if (auto* lasso = dynamic_cast<Lasso*>(&c)) {
    keep(c, [=, this] { return lasso->OnThrowing.listen([this](bool v) { if (v) audio().play("lasso_throw"); }); });
    keep(c, [=, this] { return lasso->OnCaught.listen([this](engine::Node&, const glm::vec3&) { audio().play("lasso_catch"); }); });
    keep(c, [=, this] { return lasso->OnReleased.listen([this](engine::Node&, const glm::vec3&) { audio().play("lasso_release"); }); });
    keep(c, [=, this] { return lasso->OnRotating.listen([this, lasso](bool v) { Lasso_OnRotating(*lasso, v); }); });
  }
  if (auto* enemy = dynamic_cast<Enemy*>(&c)) {
    const char* death = describe(enemy->Kind()).boss ? "boss_fall" : "enemy_killed";
    keep(c, [=, this] { return enemy->OnKilled.listen([this, death](Enemy* e) { if (e) playAt(death, e->node()); }); });
  }
  if (auto* boss = dynamic_cast<BossStaticEnemy*>(&c))
    keep(c, [=, this] { return boss->OnHit.listen([this, boss](int) { playAt("boss_hit", boss->node()); }); });
  if (auto* gunner = dynamic_cast<ShootingEnemy*>(&c)) {
    keep(c, [=, this] { return gunner->OnWarning.listen([this, gunner](bool v) { if (v) playAt("gunner_warning", gunner->node()); }); });
    keep(c, [=, this] {
      return gunner->OnShot.listen([this, gunner](engine::Node*, const glm::vec3&) { playAt("gunner_shot", gunner->node()); });
    });
  }
  if (auto* bullet = dynamic_cast<Bullet*>(&c))
    keep(c, [=, this] { return bullet->OnBounced.listen([this, bullet](int) { playAt("bullet_bounce", bullet->node()); }); });
  if (auto* bomb = dynamic_cast<Bomb*>(&c)) {
    // The fuse hisses as long as the bomb lies there; it stops with the blast, or when the bomb goes.
    loopOn(bomb->node(), "bomb_fuse");
    keep(c, [=, this] {
      return bomb->OnExploded.listen([this, bomb](const std::vector<Enemy*>&) {
        endLoopOn(bomb->node());
        playAt("bomb_blast", bomb->node());
      });
    });
  }
  if (auto* helicopter = dynamic_cast<HelicopterAction*>(&c)) loopOn(helicopter->node(), "helicopter_rotor");
  if (auto* bonus = dynamic_cast<BonusGame*>(&c)) {
    keep(c, [=, this] { return bonus->OnHitting.listen([this](int) { audio().play("bonus_hit"); }); });
    keep(c, [=, this] { return bonus->OnMissing.listen([this] { audio().play("bonus_miss"); }); });
  }
  if (auto* coins = dynamic_cast<CoinsPanel*>(&c)) {
    keep(c, [=, this] { return coins->OnCoinFlying.listen([this](int i) { audio().play("coin_fly", {.pitch = coinPitch(i)}); }); });
    keep(c, [=, this] { return coins->OnCoinLanded.listen([this](int i) { audio().play("coin_land", {.pitch = coinPitch(i)}); }); });
  }
  if (auto* manager = dynamic_cast<LevelManager*>(&c)) {
    keep(c, [=, this] {
      return manager->OnLevelCompleted.listen([this] {
        setMusic("");
        audio().play("victory");
      });
    });
    keep(c, [=, this] {
      return manager->OnLevelNotPassed.listen([this] {
        setMusic("");
        audio().play("defeat");
      });
    });
  }
  // The start screen has its tune while the start button shows; play has another.
  if (auto* window = dynamic_cast<GameWindow*>(&c); window && window->StartButton())
    keep(c, [=, this] {
      return window->StartButton()->OnEnableAll.listen([this](bool shown) { setMusic(shown ? "music_menu" : "music_level"); });
    });
  if (auto* tutorial = dynamic_cast<TutorialViewer*>(&c))
    keep(c, [=, this] { return tutorial->OnHintShown.listen([this] { audio().play("tutorial_hint"); }); });
}

void GameSounds::loopOn(engine::Node& node, const char* sound) {
  loops.push_back({&node, sound, audio().play(sound, {.follow = &node})});
}

void GameSounds::endLoopOn(engine::Node& node) {
  std::erase_if(loops, [&](const Loop& l) {
    if (l.node.get() != &node) return false;
    audio().stop(l.voice);
    return true;
  });
}

void GameSounds::Lasso_OnRotating(Lasso& lasso, bool rotating) {
  audio().stop(swing);
  swing = {};
  swingingLasso.reset();
  if (!rotating) return;
  swing = audio().play("lasso_swing");
  swingingLasso = &lasso;
  swingMeasured = false;
}

// A blow between bodies, or a body or prop hitting the ground, loud by its speed.
void GameSounds::Physics_OnContact(const engine::Collision& c) {
  const std::optional<Blow> blow = blows.read(c, time().time);
  if (!blow) return;
  const float loudness = std::clamp((blow->speed - BlowReader::IMPACT_SPEED) / LOUDEST_IMPACT, 0.2f, 1.0f);
  audio().play(blow->landing ? "body_land" : "impact", {.volume = loudness, .at = blow->at});
}

void GameSounds::afterUpdate() {
  engine::Audio& a = audio();
  if (engine::Camera* camera = engine::Camera::main(scene())) a.setListener(&camera->node());
  // The loops come back when the sound is switched on again.
  if (!music.empty() && !a.playing(musicVoice)) musicVoice = a.play(music);
  std::erase_if(loops, [](const Loop& l) { return !l.node.present(); });
  for (Loop& l : loops)
    if (!a.playing(l.voice)) l.voice = a.play(l.sound, {.follow = l.node.get()});
  if (swingingLasso.present() && !a.playing(swing)) swing = a.play("lasso_swing");

  Lasso* lasso = swingingLasso.get();
  engine::Collider* held = lasso ? lasso->AttractedCollider() : nullptr;
  if (!held || !a.playing(swing)) return;
  // The held body moves with the physics steps: its speed is read over the steps of the frame.
  const glm::vec3 p = held->node().position();
  const int steps = engine().lastFixedSteps();
  if (swingMeasured && steps > 0) {
    const float speed = glm::distance(p, swingLast) / (static_cast<float>(steps) * time().fixedDeltaTime);
    // The whoosh rises with the held body's speed (in game time: slow motion lowers it by itself).
    const float pace = std::min(speed / SWING_SPEED, 1.5f);
    a.setPitch(swing, 0.6f + 0.4f * pace);
    a.setVolume(swing, 0.4f + 0.6f * std::min(pace, 1.0f));
  }
  if (steps > 0 || !swingMeasured) swingLast = p;
  swingMeasured = true;
}

}  // namespace Quorral
