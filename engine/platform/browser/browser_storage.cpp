#include "engine/platform/browser/browser_storage.h"

#include <emscripten/emscripten.h>

#include <functional>
#include <utility>
#include <vector>

#include "engine/store/store.h"

namespace engine {

namespace {

using Done = std::function<void(bool)>;

struct Syncs {
  bool running = false;
  std::vector<Done> current;  // saves the running sync covers
  std::vector<Done> next;     // saves made since it began
};

Syncs& syncs() {
  static Syncs s;
  return s;
}

// One IndexedDB transaction writes every changed file, so the replaced file lands whole or not at all.
EM_JS(void, quorral_sync_storage, (), {
  FS.syncfs(false, function(error) {
    if (error) console.warn('quorral: storage sync failed: ' + error);
    Module._quorral_storage_synced(error ? 0 : 1);
  });
});

void startSync() {
  Syncs& s = syncs();
  s.running = true;
  s.current = std::move(s.next);
  s.next.clear();
  quorral_sync_storage();
}

}  // namespace

void useBrowserStorage(Store& store) {
  store.setPersist([](const std::filesystem::path&, Done done) {
    syncs().next.push_back(std::move(done));
    if (!syncs().running) startSync();
  });
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void quorral_storage_synced(int ok) {
  engine::Syncs& s = engine::syncs();
  std::vector<engine::Done> finished = std::move(s.current);
  s.current.clear();
  s.running = false;
  if (!s.next.empty()) engine::startSync();
  for (auto& done : finished) done(ok != 0);
}
