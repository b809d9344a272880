// Trace: game events as JSON lines, one an event, each with "frame", "t" (seconds of real time) and
// "event". The first line is a "scene" event listing every node that carries a game component. The
// trace only listens: it binds to the game's events as components start, so the game logs nothing.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "app/output_file.h"
#include "engine/core/core.h"

namespace app {

// A world point as the trace writes it: [x, y, z] rounded to millimetres.
nlohmann::json traceVec(const glm::vec3& v);
nlohmann::json traceVec(const glm::vec2& v);

class Trace {
public:
  explicit Trace(engine::Engine& engine);
  ~Trace();

  // Writes to a plain file; with an empty path the events are kept in memory instead (tests,
  // benchmarks), so that an hour of play traced to a file does not grow by every line it wrote.
  OutputFile::Opened open(const std::string& path, engine::Problems& problems);
  // Flushes and closes the file; false, with the problem added, if any line could not be written.
  bool close(engine::Problems& problems);

  void emit(const std::string& event, nlohmann::json fields = nlohmann::json::object());
  void emitScene();  // the "scene" event: call once the first scene is built

  // Binders attach to components as they start; each returns true if it bound something.
  using Binder = std::function<void(engine::Component&, Trace&)>;
  void addBinder(Binder b) { binders_.push_back(std::move(b)); }

  // Keeps a subscription alive as long as the trace.
  void keep(engine::Subscription s) { subs_.push_back(std::move(s)); }
  // Keeps a subscription to an event of `owner` while the owner lasts: an hour of play binds every
  // enemy, lasso and bullet of a hundred levels, long gone with their levels.
  void keep(engine::Component& owner, engine::Subscription s);
  std::size_t kept() const { return subs_.size() + owned_.size(); }

  const std::vector<nlohmann::json>& events() const { return events_; }  // none kept while a file is written
  std::function<void(const std::string&)> onEvent;  // --until listens here

  static std::string gameKind(const engine::Component& c);  // "Character", or "" for engine components

private:
  engine::Engine& engine_;
  OutputFile file_;
  std::vector<Binder> binders_;
  std::vector<engine::Subscription> subs_;
  struct Owned {
    engine::Ref<engine::Component> owner;
    engine::Subscription subscription;
  };
  std::vector<Owned> owned_;
  std::size_t ownedAfterDrop_ = 0;  // how many were left when those of gone owners were last dropped
  std::vector<nlohmann::json> events_;
};

}  // namespace app
