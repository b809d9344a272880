#include "app/input_recorder.h"

#include <nlohmann/json.hpp>

namespace app {

OutputFile::Opened InputRecorder::open(const std::string& path, std::uint64_t seed, glm::ivec2 screen,
                                       engine::Problems& problems) {
  const OutputFile::Opened opened = file_.open(path, "the recording", problems);
  if (opened != OutputFile::Opened::Yes) return opened;
  const std::string size = std::to_string(screen.x) + "x" + std::to_string(screen.y);
  file_.line("# recorded input; replay: quorral --headless --input FILE --seed " + std::to_string(seed) + " --window " + size);
  return opened;
}

void InputRecorder::record(long long frame, const engine::InputSnapshot& s, glm::vec2 screen) {
  if (!file_.isOpen()) return;
  auto at = [&](const char* kind) {
    // The session keeps the pointer on the screen, so each fraction lies in [0, 1] as scripts take them.
    const glm::dvec2 f = glm::dvec2(s.pointer.position) / glm::dvec2(screen);
    nlohmann::json j{{"frame", frame}, {kind, {f.x, f.y}}};
    file_.line(j.dump());
  };
  if (s.pointer.pressed) at("down");
  for (std::size_t k = 0; k < s.keysPressed.size(); ++k)
    if (s.keysPressed[k])
      file_.line(nlohmann::json{{"frame", frame}, {"key", std::string(engine::keyName(static_cast<engine::Key>(k)))}}.dump());
  if (s.pointer.released) at("up");
}

}  // namespace app
