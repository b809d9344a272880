#include "game/content/sound_files.h"

#include <cstdio>

#include "engine/audio/audio.h"
#include "game/content/data_folder.h"

namespace Quorral::content {

std::string soundsDirectory() { return dataPath("sounds"); }

void loadSounds(engine::Audio& audio) {
  engine::Problems problems;
  audio.loadFolder(soundsDirectory(), problems);
  if (problems.any()) std::fprintf(stderr, "%s\n", problems.text().c_str());
}

}  // namespace Quorral::content
