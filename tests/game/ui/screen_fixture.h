// The game scene's screen on a headless 540x960 engine with a file-backed store in a fresh folder, and
// helpers to run frames and tap the UI by element name ("LosingWindow/RestartButton" where a name
// occurs twice).
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/audio/audio.h"
#include "engine/core/core.h"
#include "engine/haptics/haptics.h"
#include "engine/input/input.h"
#include "engine/store/store.h"
#include "engine/tween/tween.h"
#include "engine/ui/ui.h"
#include "game/base/progress_store.h"
#include "game/content/game_screen.h"
#include "game/flow/scene_ui.h"
#include "game/ui/coins_panel.h"
#include "game/ui/game_window.h"
#include "game/ui/losing_window.h"
#include "game/ui/my_button.h"
#include "game/ui/sound_button.h"
#include "game/ui/switch_sound.h"
#include "game/ui/vibro_button.h"
#include "game/ui/victory_window.h"

namespace screen_test {

// Bound to `engine`, which it makes the running one for the test.
struct TempStore {
  std::filesystem::path dir;
  std::unique_ptr<engine::Store> store;
  engine::Engine::Running running;
  std::unique_ptr<Quorral::ProgressStore> bound;
  explicit TempStore(engine::Engine& engine) : running(engine) {
    std::string pattern = (std::filesystem::temp_directory_path() / "quorral-screen-XXXXXX").string();
    if (::mkdtemp(pattern.data())) dir = pattern;
    store = std::make_unique<engine::Store>(path());
    bound = std::make_unique<Quorral::ProgressStore>(engine, *store);
  }
  ~TempStore() {
    bound.reset();
    store.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir, ec);
  }
  std::filesystem::path path() const { return dir / "progress"; }
  int onDisk(const char* key, int absent) const { return engine::Store(path()).getInt(key, absent); }
};

struct ScreenFixture : ::testing::Test {
  engine::Engine engine;
  TempStore saved{engine};
  engine::UiSystem& ui = engine.system<engine::UiSystem>();
  engine::Input& input = engine.system<engine::Input>();
  engine::Haptics& haptics = engine.system<engine::Haptics>();
  engine::Audio& audio = engine.system<engine::Audio>();
  std::vector<std::string> sounded;  // the sounds played, by name
  engine::Subscription listening = audio.onPlayed.listen([this](const engine::SoundReport& r) { sounded.push_back(r.sound); });

  explicit ScreenFixture(Quorral::content::GameScreenTiming timing = {0, 0}) {
    engine.setScreenSize({540, 960});
    // The controls' own sounds, as short tones.
    for (const char* name : {Quorral::TAP_SOUND, Quorral::SWITCH_SOUND}) {
      engine::Sound s;
      s.name = name;
      s.synth.layers = {engine::Tone{}};
      audio.add(s);
    }
    sceneUI = Quorral::content::buildGameScreen(engine.scene(), timing);
  }

  Quorral::SceneUI* sceneUI = nullptr;
  Quorral::GameWindow& game() { return *sceneUI->GameWindow(); }
  Quorral::VictoryWindow& victory() { return *sceneUI->VictoryWindow(); }
  Quorral::LosingWindow& losing() { return *sceneUI->LosingWindow(); }

  // "Name" or "Parent/Name": the first node of that name (under the first node named Parent).
  engine::Node& element(const std::string& path) {
    engine::Node* n = engine.scene().findPath(path);
    if (!n) ADD_FAILURE() << "no UI element " << path;
    return n ? *n : engine.scene().root();
  }
  glm::vec2 centreOf(const std::string& path) { return ui.screenCenterOf(element(path)).value_or(glm::vec2(-1)); }

  void frame(const engine::InputSnapshot& s = {}) {
    input.set(s);
    engine.frame(1.0 / 60);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  void seconds(double s) { frames(static_cast<int>(s * 60 + 0.5)); }
  void tap(const std::string& path) {
    const glm::vec2 at = centreOf(path);
    frame(engine::pointerPress(at));
    frame(engine::pointerRelease(at));
  }
  std::vector<engine::HapticEffect> played() { return haptics.recording()->played(); }
};

// Names parameterised cases by their `name` field.
struct CaseName {
  template <class P>
  std::string operator()(const ::testing::TestParamInfo<P>& info) const {
    return info.param.name;
  }
};

}  // namespace screen_test
