#include "app/input_recorder.h"

#include <nlohmann/json.hpp>

namespace app {

InputRecorder::~InputRecorder() {
  if (file_) std::fclose(file_);
}

bool InputRecorder::open(const std::string& path, std::uint64_t seed, glm::ivec2 screen, std::string& error) {
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) {
    error = path + ": cannot write the recording";
    return false;
  }
  const std::string size = std::to_string(screen.x) + "x" + std::to_string(screen.y);
  line("# recorded input; replay: quorral --headless --input FILE --seed " + std::to_string(seed) + " --window " + size);
  return true;
}

void InputRecorder::line(const std::string& text) {
  std::fputs(text.c_str(), file_);
  std::fputc('\n', file_);
  std::fflush(file_);  // a closed window or a kill keeps everything up to the last frame
}

void InputRecorder::record(long long frame, const engine::InputSnapshot& s, glm::vec2 screen) {
  if (!file_) return;
  auto at = [&](const char* kind) {
    // A release outside the window lands on its edge: scripts take fractions within the screen.
    const glm::dvec2 f = glm::clamp(glm::dvec2(s.pointer.position) / glm::dvec2(screen), 0.0, 1.0);
    nlohmann::json j{{"frame", frame}, {kind, {f.x, f.y}}};
    line(j.dump());
  };
  if (s.pointer.pressed) at("down");
  for (std::size_t k = 0; k < s.keysPressed.size(); ++k)
    if (s.keysPressed[k])
      line(nlohmann::json{{"frame", frame}, {"key", std::string(engine::keyName(static_cast<engine::Key>(k)))}}.dump());
  if (s.pointer.released) at("up");
}

}  // namespace app
