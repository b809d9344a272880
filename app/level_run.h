// LevelRun: the game scene of level files, read and checked once; every load of the scene builds it
// afresh from them. The game (the index, or --level) plays them through the game flow: the boot scene,
// the game controller with its windows and the level manager with one template a file. The sandbox
// (--sandbox) is one level with its character switched on and no path play. With --watch the files
// are polled: a saved edit is reread and replayed within a second, and a broken one shows its first
// problems and a count of the rest on screen, and the problems on stderr, while the last good level keeps
// running.
#pragma once

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "game/content/feedback_archetype.h"
#include "game/content/level/archetype_shelf.h"
#include "game/content/level/level_description.h"
#include "game/content/physics_layers.h"

namespace app {

class LevelRun {
public:
  // Reads the game's physics layers and the levels, in play order. Anything but Read comes with every
  // problem added to `problems`.
  enum class Loaded { Read, BrokenLayers, BrokenLevels };
  Loaded load(std::vector<std::string> paths, engine::Problems& problems);
  static std::string layersPath();  // the physics layer file every level plays on
  static std::string feedbackPath();  // the result windows' delays and the picture's answers, read with the levels

  // load() in steps, for a start-up spread over time: begin() with the files (it reads the layers),
  // readLevel(i) for each file in turn, then finish(), which tells what load() would have.
  Loaded begin(std::vector<std::string> paths, engine::Problems& problems);
  void readLevel(std::size_t index);
  Loaded finish(engine::Problems& problems);
  const std::vector<std::string>& paths() const { return paths_; }

  enum class Mode {
    Game,       // the game flow over the levels in turn, from the stored template index
    OneLevel,   // the game flow in the level manager's test mode: the first level again after a win or a loss
    Sandbox,    // the first level without the flow: the character switched on, no path play
  };
  void setMode(Mode mode) { mode_ = mode; }

  // Makes the game scene build these levels, then `alsoBuild` when given (the screens demo's windows
  // over the sandbox).
  void registerScene(engine::Engine& engine, int buildIndex, std::function<void(engine::Scene&)> alsoBuild = {});

  // Rereads the files once one has changed on disk (--watch). Call every frame; it looks at the files
  // a few times a second.
  void poll(engine::Engine& engine);

private:
  using Levels = std::vector<std::shared_ptr<const Quorral::content::LevelDescription>>;
  // One reading of every file: all or nothing, with a fresh shelf (an edited archetype is read again).
  struct Reading {
    Quorral::content::ArchetypeShelf archetypes;
    Levels levels;
    engine::Problems found;
  };
  void startReading();
  bool endReading(engine::Problems& problems);
  bool read(engine::Problems& problems);
  void showProblems(engine::Engine& engine, const engine::Problems& problems);

  std::vector<std::string> paths_;
  Mode mode_ = Mode::Game;
  std::optional<Quorral::content::PhysicsLayers> layers_;
  Levels levels_;
  Quorral::content::FeedbackArchetype feedback_;
  std::vector<std::filesystem::file_time_type> stamps_;
  std::optional<Reading> reading_;
  double nextLook_ = 0;
  int buildIndex_ = -1;
  std::function<void(engine::Scene&)> alsoBuild_;
};

// quorral check [PATH...]: every problem of the level files (and the index with the levels it names,
// archetype and particle effect files given on their own, and sound files: those of a folder named
// "sounds") one a line, then "N levels, M problems". Without paths: data/levels and data/sounds. Returns
// the exit status: 0 when all is valid, 2 otherwise.
int runCheck(const std::vector<std::string>& paths, std::FILE* out);

}  // namespace app
