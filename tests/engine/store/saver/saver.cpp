// A small saver built from the store's own code, for the tests that kill it at random instants.
//   store_saver PATH soak KEYS   saves generation 1, 2, 3, ... of KEYS keys until it is killed
//   store_saver PATH hold        opens the store, prints "saving" or "not saving", waits for stdin to close
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/store/store.h"

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  engine::Store store(argv[1]);
  const std::string mode = argv[2];
  if (mode == "hold") {
    std::printf("%s\n", store.saving() ? "saving" : "not saving");
    std::fflush(stdout);
    char c;
    while (::read(0, &c, 1) > 0) {
    }
    return 0;
  }
  if (mode != "soak" || argc < 4) return 2;
  const int keys = std::atoi(argv[3]);
  // Start past what is on disk, so every save is new values.
  int generation = store.getInt("Key0", 0);
  std::printf("%s\n", store.saving() ? "saving" : "not saving");
  std::fflush(stdout);
  for (;;) {
    ++generation;
    for (int k = 0; k < keys; ++k) store.setInt("Key" + std::to_string(k), generation);
    store.save();
  }
}
