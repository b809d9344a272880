// ProgressStore: the store that Statistics and Settings read and write. Those two are static, so they
// reach the store bound to the engine that runs the calling code (engine::Engine::current()): whoever
// owns the store (the session, a test) binds it to its engine for as long as the binding lives. An
// engine with nothing bound, and code that runs outside every engine, get an in-memory store of their
// own that never reaches the disk.
//   engine::Store store(path);  Quorral::ProgressStore bound(engine, store);   // Statistics::Coins() reads store
#pragma once

#include <memory>

#include "engine/core/engine.h"
#include "engine/store/store.h"

namespace Quorral {

class ProgressStore {
public:
  // The binding before this one on the same engine comes back when it goes. Either the binding or the
  // engine may go first.
  ProgressStore(engine::Engine& engine, engine::Store& store);
  ~ProgressStore();
  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  static engine::Store& current();

  struct Bindings;  // one engine's (progress_store.cpp)

private:
  engine::Store* store_;
  std::weak_ptr<Bindings> bindings_;
};

}  // namespace Quorral
