#include "game/content/sound_files.h"

#include <cstdio>
#include <filesystem>
#include <memory>

#include "engine/audio/audio.h"
#include "engine/core/startup.h"
#include "game/content/data_folder.h"

namespace Quorral::content {

std::string soundsDirectory() { return dataPath("sounds"); }

void queueSoundFiles(engine::Startup& startup, engine::Audio& audio) {
  auto problems = std::make_shared<engine::Problems>();
  for (const std::string& file : engine::soundFiles(soundsDirectory(), *problems))
    startup.add("sound " + std::filesystem::path(file).filename().string(), [&audio, file, problems] {
      audio.loadFile(file, *problems);
      return true;
    });
  startup.add("sounds read", [problems] {
    if (problems->any()) std::fprintf(stderr, "%s\n", problems->text().c_str());
    return true;
  });
}

}  // namespace Quorral::content
