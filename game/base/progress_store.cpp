#include "game/base/progress_store.h"

#include <algorithm>
#include <vector>

namespace Quorral {

struct ProgressStore::Bindings {
  std::vector<engine::Store*> bound;  // the last is in use
  engine::Store unbound;
};

namespace {

// Held by the engine, so the bindings go with it; a binding that outlives it finds them gone.
struct EngineBindings : engine::System {
  explicit EngineBindings(engine::Engine&) {}
  std::shared_ptr<ProgressStore::Bindings> bindings = std::make_shared<ProgressStore::Bindings>();
};

}  // namespace

ProgressStore::ProgressStore(engine::Engine& engine, engine::Store& store)
    : store_(&store), bindings_(engine.system<EngineBindings>().bindings) {
  engine.system<EngineBindings>().bindings->bound.push_back(&store);
}

ProgressStore::~ProgressStore() {
  auto bindings = bindings_.lock();
  if (!bindings) return;
  auto& bound = bindings->bound;
  if (auto it = std::find(bound.rbegin(), bound.rend(), store_); it != bound.rend()) bound.erase(std::next(it).base());
}

engine::Store& ProgressStore::current() {
  engine::Engine* running = engine::Engine::current();
  if (!running) {
    thread_local engine::Store outside;
    return outside;
  }
  Bindings& b = *running->system<EngineBindings>().bindings;
  return b.bound.empty() ? b.unbound : *b.bound.back();
}

}  // namespace Quorral
