// The level editor's panels (Dear ImGui): the toolbar (save, undo, redo, play-tests, the bot's check,
// the grid), the palette and the objects of the level, the selected object's properties, the live
// problems (a click selects what they concern), the unsaved-changes question, and the names and
// problem marks written over the 3D view.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/editor/imgui_frame.h"
#include "app/editor/level_editor.h"
#include "app/editor/property_form.h"
#include "app/editor/view_tools.h"

namespace app::editor {

// What the run tells the panels.
struct RunStatus {
  std::string play;       // the last play-test, as it ended
  std::string bot;        // the bot's row, or that it is playing
  std::vector<std::pair<std::string, std::string>> botCells;  // its row by column, once it has answered
  bool botRunning = false;
  bool askingQuit = false;  // unsaved changes and a quit asked for: the question is up
  bool quitNow = false;     // set by the question's answer
};

class EditorPanels {
public:
  EditorPanels(LevelEditor& editor, ViewTools& tools, ImguiFrame& frame);
  void draw(glm::vec2 screen, EditorRequests& out, RunStatus& run);

  static constexpr float LEFT = 250, RIGHT = 360, TOP = 38;  // pixels the panels take
  static constexpr float PROBLEMS_SHARE = 0.3f;              // of the right column, under the properties
  // A window narrower than this (a phone's shape) docks the panels under the view, as tabs.
  static constexpr float NARROW_BELOW = 900;
  static constexpr float DOCK_SHARE = 0.5f;  // of a narrow window's height under the toolbar
  // The middle of what the panels leave of the screen to the 3D view.
  glm::vec2 viewCentre(glm::vec2 screen) const;

private:
  bool button(const char* label, const std::string& name = "");
  void toolbar(glm::vec2 size, EditorRequests& out, RunStatus& run);
  // The panels' contents, in windows of their own or in the tabs of a narrow window.
  void level();
  void properties();
  void problems(const RunStatus& run);
  std::string problemsTitle() const;
  void overView(glm::vec2 corner);  // the view's top-left corner
  void quitQuestion(RunStatus& run);

  LevelEditor& editor_;
  ViewTools& tools_;
  ImguiFrame& frame_;
  PropertyForm form_;
  std::string selectedBefore_;
  float toolbarHeight_ = TOP;  // as drawn in the last frame
};

}  // namespace app::editor
