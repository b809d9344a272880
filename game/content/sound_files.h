// The game's sounds: every file of data/sounds/ (docs/audio.md), read into the audio service once at
// start, a file a step of the start-up. A broken file is named on stderr with every problem, the lines `quorral check` gives, and
// that sound stays silent; the rest play.
#pragma once

#include <string>

namespace engine {
class Audio;
class Startup;
}

namespace Quorral::content {

std::string soundsDirectory();
void queueSoundFiles(engine::Startup& startup, engine::Audio& audio);

}  // namespace Quorral::content
