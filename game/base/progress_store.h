// ProgressStore: the store that Statistics and Settings read and write. Those two are static, so
// whoever owns the store (the session, a test) binds it here for as long as the binding lives; with
// nothing bound an in-memory store stands in and nothing reaches the disk. The engine keeps no store.
//   engine::Store store(path);  Quorral::ProgressStore bound(store);   // Statistics::Coins() reads store
#pragma once

#include "engine/store/store.h"

namespace Quorral {

class ProgressStore {
public:
  explicit ProgressStore(engine::Store& store);  // the binding before this one comes back when it goes
  ~ProgressStore();
  ProgressStore(const ProgressStore&) = delete;
  ProgressStore& operator=(const ProgressStore&) = delete;

  static engine::Store& current();

private:
  engine::Store* previous_;
};

}  // namespace Quorral
