// LevelRun: the game scene of one level file (--level, --sandbox). The file is read and checked once;
// every load of the scene builds a fresh copy from it, and a LevelPlayer starts its play at once. With --watch the file is polled: a saved edit
// is reread and replayed within a second, and a broken one shows its problems on screen and on
// stderr while the last good level keeps running.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/engine.h"
#include "game/content/level/archetype_shelf.h"
#include "game/content/level/level_description.h"
#include "game/content/physics_layers.h"

namespace app {

class LevelRun {
public:
  // Reads the level; false with every problem in `problems` (one a line) otherwise.
  bool load(const std::string& path, std::string& problems);

  // How the scene runs the level: played from its first frame (--level), or only with the character
  // switched on (the sandbox, whose one waypoint would end play at once).
  struct Play {
    bool play = true;
    bool replay = false;               // played: start again after a win or a loss (windowed)
    std::function<void()> onFinished;  // played, not replayed: the level is won or lost
  };
  void setPlay(Play play) { play_ = std::move(play); }

  // Makes the game scene build this level.
  void registerScene(engine::Engine& engine, int buildIndex);

  // Rereads the file once it has changed on disk (--watch). Call every frame; it looks at the file
  // a few times a second.
  void poll(engine::Engine& engine);

  const std::string& path() const { return path_; }

private:
  bool read(std::string& problems);
  void showProblems(engine::Engine& engine, const std::string& problems);

  std::string path_;
  Play play_;
  std::optional<Quorral::content::PhysicsLayers> layers_;
  std::shared_ptr<const Quorral::content::LevelDescription> level_;
  std::filesystem::file_time_type stamp_{};
  double nextLook_ = 0;
  int buildIndex_ = -1;
};

// quorral check [PATH...]: every problem of the level files (and the index, and archetype files
// given on their own) one a line, then "N levels, M problems". Returns the exit status: 0 when all
// is valid, 2 otherwise.
int runCheck(const std::vector<std::string>& paths, std::FILE* out);

}  // namespace app
