// LevelManager: turns the stored template index into a level object under levelParent, replaces it
// when asked, listens to it, advances the stored index after a win and reports loaded, completed and
// not passed. Once every template has been won, later levels are drawn by RandomNoRepeate.
//
//   manager->levels = {level01, level02};          // templates whose root carries the level component
//   manager->OnLevelLoaded.subscribe(this, &MainController::LevelManager_OnLevelLoaded);
//   manager->startRoutine(manager->LoadLevelWithDuration());
//
// Written over the level type, which must offer the events OnLevelLoaded, OnLevelCompleted and
// OnLevelLosing. Only one load runs at a time: a request while one is under way is refused, so two
// quick taps on continue never make two levels. A stored index outside the list falls back to the
// nearest valid one, with one line on stderr.
#pragma once

#include <string>
#include <vector>

#include "engine/core/core.h"
#include "engine/core/template.h"
#include "game/base/statistics.h"
#include "game/flow/random_no_repeate.h"

namespace Quorral {

// The template index to load for `wanted` among `count` templates: itself when valid, else the nearest
// valid index (and one line on stderr naming `what`); -1 when there is no template at all.
int PlayableLevelIndex(int wanted, int count, const char* what);

template <class LevelT>
class BasicLevelManager : public engine::Component {
public:
  static constexpr double INTERVAL = 0.05;  // seconds between removing the old level and making the new one

  // Scene settings.
  bool debug = false;
  int debugLevel = 0;
  std::vector<engine::NodeTemplate> levels;
  engine::Ref<engine::Node> levelParent;

  engine::NamedEvent<"LevelManager.OnLevelLoaded"> OnLevelLoaded;
  engine::NamedEvent<"LevelManager.OnLevelCompleted"> OnLevelCompleted;
  engine::NamedEvent<"LevelManager.OnLevelNotPassed"> OnLevelNotPassed;

  LevelT* CurrentLevel() const { return currentLevel.get(); }
  void CurrentLevel(LevelT* level) { currentLevel = level; }
  int CurrentLevelNumber() const { return currentLevelNumber; }
  bool Loading() const { return loading; }
  RandomNoRepeate& RandomLevelNumber() { return randomLevelNumber; }

  void start() override {
    interval = INTERVAL;
    randomLevelNumber.SetCount(static_cast<int>(levels.size()));
  }

  // Routines stop with the component's node; a load cut short must not refuse every later one.
  void onDisable() override { loading = false; }

  void LoadLevel() { startRoutine(LoadLevelWithDuration()); }

  // One wait between two plain steps, outside any branch: the web build's compiler cannot split a
  // routine with an early return or a wait inside a branch. A refused request waits for nothing.
  engine::Routine LoadLevelWithDuration() {
    const bool refused = loading;
    if (!refused) RemoveCurrentLevel();
    // Before the component has started the wait does not exist yet: one frame instead.
    co_await (interval > 0 ? engine::waitSeconds(interval) : engine::nextFrame());
    if (!refused) CreateLevel();
  }

  void LevelLoaded() {
    LevelT* level = currentLevel.get();
    if (!level) return;
    level->OnLevelLoaded.unsubscribe(this, &BasicLevelManager::LevelLoaded);
    level->OnLevelCompleted.subscribe(this, &BasicLevelManager::CurrentLevel_OnLevelCompleted);
    level->OnLevelLosing.subscribe(this, &BasicLevelManager::CurrentLevel_OnLevelLosing);
    OnLevelLoaded.raise();
  }

  void CurrentLevel_OnLevelCompleted() {
    StopListening();
    IncreaseLevelNumber();
    OnLevelCompleted.raise();
  }

  void CurrentLevel_OnLevelLosing() {
    StopListening();
    OnLevelNotPassed.raise();
  }

  void IncreaseLevelNumber() {
    if (debug) return;
    if (Statistics::AllLevelsCompleted()) {
      Statistics::CurrentLevelNumber(randomLevelNumber.GetAvailable(random()));
    } else if (currentLevelNumber <= static_cast<int>(levels.size()) - 2) {
      Statistics::CurrentLevelNumber(Statistics::CurrentLevelNumber() + 1);
    } else {
      Statistics::CurrentLevelNumber(randomLevelNumber.GetAvailable(random()));
      Statistics::AllLevelsCompleted(true);
    }
  }

private:
  void RemoveCurrentLevel() {
    loading = true;
    if (LevelT* old = currentLevel.get()) {
      old->OnLevelCompleted.unsubscribe(this, &BasicLevelManager::CurrentLevel_OnLevelCompleted);
      old->OnLevelLosing.unsubscribe(this, &BasicLevelManager::CurrentLevel_OnLevelLosing);
      scene().destroy(&old->node());
    }
    currentLevelNumber = Statistics::CurrentLevelNumber();
  }

  void CreateLevel() {
    loading = false;
    const int count = static_cast<int>(levels.size());
    const int index = debug ? PlayableLevelIndex(debugLevel, count, "debugLevel")
                            : PlayableLevelIndex(currentLevelNumber, count, "stored CurrentLevelNumber");
    if (index < 0) return;
    if (!debug && index != currentLevelNumber) {
      currentLevelNumber = index;
      Statistics::CurrentLevelNumber(index);  // later wins count on from a template that exists
    }
    engine::Node* parent = levelParent.get();
    engine::Node* copy = levels[static_cast<std::size_t>(index)].instantiate(scene(), parent);
    if (parent) copy->setPosition(parent->position());
    currentLevel = copy->getComponent<LevelT>();
    if (currentLevel) currentLevel->OnLevelLoaded.subscribe(this, &BasicLevelManager::LevelLoaded);
  }

  void StopListening() {
    if (LevelT* level = currentLevel.get()) {
      level->OnLevelCompleted.unsubscribe(this, &BasicLevelManager::CurrentLevel_OnLevelCompleted);
      level->OnLevelLosing.unsubscribe(this, &BasicLevelManager::CurrentLevel_OnLevelLosing);
    }
  }

  engine::Ref<LevelT> currentLevel;
  RandomNoRepeate randomLevelNumber;
  double interval = 0;  // set when the component starts
  int currentLevelNumber = 0;
  bool loading = false;
};

}  // namespace Quorral
