// ViewTools: what the pointer and the keys do in the level editor's 3D view: pick and drag objects and
// their points (snapped to the grid, Shift for free), the height handle, placing from the palette,
// picking a stop's targets, the orbiting camera, and the editor's shortcuts. It also draws the
// selection, the handles, the stop's targets, the level camera's view and the problems into the overlay.
#pragma once

#include <glm/glm.hpp>
#include <optional>

#include "app/editor/level_editor.h"
#include "engine/input/input.h"

namespace engine {
class DebugDraw;
}

namespace app::editor {

// What the editor was asked for that its run carries out (a save reports, a play-test takes the window).
struct EditorRequests {
  bool play = false;              // from the start
  bool playFromSelected = false;  // from the selected waypoint
  bool botCheck = false;
  bool quit = false;
};

class ViewTools {
public:
  explicit ViewTools(LevelEditor& editor) : editor_(editor) {}

  enum class Tool { Select, Place, Targets };
  Tool tool = Tool::Select;
  std::size_t placing = 0;  // the palette entry Place puts down

  // One frame: `pointerFree` when no panel holds the pointer, `keysFree` when no field takes the keys.
  void input(const engine::InputSnapshot& in, bool pointerFree, bool keysFree, EditorRequests& out);
  void draw(engine::DebugDraw& draw) const;
  void frameSelection();
  void frameLevel();

  // Where a press would put a new object: on the body under the pointer, else on the ground.
  std::optional<glm::vec3> placeAt(glm::vec2 pixel) const;
  // The selected object's height handle, above its anchor.
  std::optional<glm::vec3> knob() const;

private:
  void shortcuts(const engine::InputSnapshot& in, EditorRequests& out);
  void press(glm::vec2 at, bool ctrl, bool shift);

  LevelEditor& editor_;
  glm::vec2 last_{0};
  std::optional<glm::vec2> pressedAt_;  // a press in the view, until its release
  bool dragStarted_ = false;
  bool heightDrag_ = false;
  std::string pressObject_, pressPoint_;
  std::optional<glm::vec2> hover_;
};

}  // namespace app::editor
