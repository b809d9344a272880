// The level editor's Dear ImGui frame: the context and its font, each frame's input taken from the
// engine's input snapshot (so a window and a headless script drive the panels alike), and where each
// named control was drawn, so a script can press it ("Palette/Gunner").
#pragma once

#include <glm/glm.hpp>
#include <map>
#include <optional>
#include <string>

#include "engine/input/input.h"

struct ImGuiContext;

namespace app::editor {

class ImguiFrame {
public:
  ImguiFrame();
  ~ImguiFrame();
  ImguiFrame(const ImguiFrame&) = delete;
  ImguiFrame& operator=(const ImguiFrame&) = delete;

  void begin(const engine::InputSnapshot& input, glm::vec2 screen, float seconds);
  void end();  // the frame's draw data is ready (ImGui::Render)

  // The panels hold the pointer (it is over one, or dragging in one) or a field takes the keys.
  bool wantsPointer() const;
  bool wantsKeys() const;

  // Names the item just drawn "<panel>/<name>" for scripts; the panel is the window being drawn.
  void mark(const std::string& name);
  std::string panel;
  // The centre of a control as the last frame drew it, in pixels.
  std::optional<glm::vec2> control(const std::string& name) const;

private:
  ImGuiContext* context_ = nullptr;
  std::map<std::string, glm::vec2> drawn_, drawing_;
  bool releaseNext_ = false;  // a press and a release in one frame: the release waits a frame
  glm::vec2 releaseAt_{0};
};

}  // namespace app::editor
