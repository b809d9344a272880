// The properties panel's form: made from the fields the level's reader asked of the selected object
// (engine::FieldLog), so every kind, a new one too, gets its controls with no code of its own: numbers
// with their ranges, names from their lists, colours, layer masks, points, nested objects and lists,
// names of other objects picked from the level's own. A field left out shows the value it takes (an
// archetype's for the archetype's fields) and can be given; a given one can be taken back out.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "app/editor/imgui_frame.h"
#include "app/editor/level_editor.h"

namespace app::editor {

class PropertyForm {
public:
  PropertyForm(LevelEditor& editor, ImguiFrame& frame) : editor_(editor), frame_(frame) {}
  // The fields of the object at `object` ("" for the level's own).
  void draw(const std::string& object);
  // Set by the targets button: the view's clicks pick the stop's targets.
  bool pickTargets = false;

private:
  void fields(const std::string& object, int depth);
  void field(const engine::FieldInfo& f, bool afterArchetype, int depth);
  void names(const engine::FieldInfo& f, const std::string& pointer);
  void items(const engine::FieldInfo& f, const std::string& pointer, int depth);
  bool text(const char* label, const std::string& pointer, std::string value, std::string& out, bool lines = false);
  // Before and after of a control that is dragged: one step when it lets go.
  void track(const std::string& pointer, const std::optional<OrderedJson>& before);

  static constexpr float MIN_COLUMN = 90;  // pixels from the panel's edge to the controls
  LevelEditor& editor_;
  ImguiFrame& frame_;
  float column_ = MIN_COLUMN;
  std::map<std::string, std::optional<OrderedJson>> before_;
  std::map<std::string, std::string> typing_;
};

}  // namespace app::editor
