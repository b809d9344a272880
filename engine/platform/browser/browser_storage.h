// Browser storage: the page mounts the browser's persistent storage (IndexedDB, through emscripten's
// file system) over the store's folder and loads it before main() runs (storage.js). A save then
// writes and renames in memory as on disk, and counts as saved once the file system has been synced
// back to IndexedDB. One sync runs at a time: saves made meanwhile wait for the next one, so a save is
// never reported lasting by a sync that began before it.
#pragma once

namespace engine {

class Store;

// Makes the store's saves count once they are in the browser's storage.
void useBrowserStorage(Store& store);

}  // namespace engine
