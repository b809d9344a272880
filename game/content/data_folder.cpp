/*
 * Picks the data folder afresh on each call, a non-empty QUORRAL_DATA winning over the built-in
 * path, and joins relative names onto it.
 */
#include "game/content/data_folder.h"

#include <cstdlib>

#ifndef QUORRAL_DATA_DIR
#define QUORRAL_DATA_DIR "data"
#endif

namespace Quorral::content {

std::string dataDirectory() {
  if (const char* d = std::getenv("QUORRAL_DATA"); d && *d) return d;
  return QUORRAL_DATA_DIR;
}

std::string dataPath(const std::string& relative) { return dataDirectory() + "/" + relative; }

}  // namespace Quorral::content
