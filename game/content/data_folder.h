// Where the game's data files live: QUORRAL_DATA (environment) or the data/ folder of the source tree.
// Files are read with the engine's data reader (engine/data/data.h); a file named inside another one
// resolves inside this folder only.
#pragma once

#include <string>

namespace Quorral::content {

std::string dataDirectory();
std::string dataPath(const std::string& relative);

}  // namespace Quorral::content
