#include "game/base/progress_store.h"

namespace Quorral {

namespace {
engine::Store* g_bound = nullptr;
}  // namespace

ProgressStore::ProgressStore(engine::Store& store) : previous_(g_bound) { g_bound = &store; }

ProgressStore::~ProgressStore() { g_bound = previous_; }

engine::Store& ProgressStore::current() {
  static engine::Store unbound;
  return g_bound ? *g_bound : unbound;
}

}  // namespace Quorral
