#include "app/editor/editor_panels.h"

#include <imgui.h>

#include <filesystem>
#include <map>

namespace app::editor {

namespace {

constexpr ImGuiWindowFlags PANEL = ImGuiWindowFlags_NoMove | ImGuiWindowFlags_NoResize | ImGuiWindowFlags_NoCollapse |
                                   ImGuiWindowFlags_NoSavedSettings;
const ImVec4 PROBLEM_TEXT{1, 0.45f, 0.4f, 1};
const ImVec4 WARNING_TEXT{1, 0.8f, 0.35f, 1};
const ImVec4 QUIET_TEXT{0.65f, 0.65f, 0.65f, 1};

void place(float x, float y, float w, float h) {
  ImGui::SetNextWindowPos(ImVec2(x, y));
  ImGui::SetNextWindowSize(ImVec2(w, h));
}

// "file: /waypoints/2: message" -> "/waypoints/2: message": the file is the one being edited.
std::string withoutFile(const engine::Problem& p) {
  std::string s = p.text();
  const std::string head = p.file + ": ";
  if (s.rfind(head, 0) == 0) s.erase(0, head.size());
  return s;
}

// Where each panel goes. A wide window keeps the view between a column of the level's objects and one
// of the properties over the problems; a narrow one (a phone's shape) docks them under the view as tabs.
struct Layout {
  struct Rect {
    float x = 0, y = 0, w = 0, h = 0;
  };
  bool narrow = false;
  Rect toolbar, level, properties, problems, dock, view;
};

// `toolbar`: the height a narrow window's toolbar took in the last frame, its buttons on several rows.
Layout layoutOf(glm::vec2 screen, float toolbar) {
  using P = EditorPanels;
  Layout l;
  l.narrow = screen.x < P::NARROW_BELOW;
  const float top = l.narrow ? std::max(toolbar, P::TOP) : P::TOP;
  l.toolbar = {0, 0, screen.x, top};
  const float below = std::max(screen.y - top, 0.0f);
  if (l.narrow) {
    const float dock = below * P::DOCK_SHARE;
    l.dock = {0, screen.y - dock, screen.x, dock};
    l.view = {0, top, screen.x, below - dock};
    return l;
  }
  l.level = {0, top, P::LEFT, below};
  l.properties = {screen.x - P::RIGHT, top, P::RIGHT, below * (1 - P::PROBLEMS_SHARE)};
  l.problems = {screen.x - P::RIGHT, top + l.properties.h, P::RIGHT, below - l.properties.h};
  l.view = {P::LEFT, top, std::max(screen.x - P::LEFT - P::RIGHT, 0.0f), below};
  return l;
}

void place(const Layout::Rect& r) { place(r.x, r.y, r.w, r.h); }

// The next control on this line when it fits there, else on the next.
void flow(float width) {
  if (ImGui::GetItemRectMax().x + ImGui::GetStyle().ItemSpacing.x + width < ImGui::GetWindowPos().x + ImGui::GetWindowContentRegionMax().x)
    ImGui::SameLine();
}

// Text over the 3D view on a dark box, readable over sky and ground alike.
void note(ImDrawList* draw, ImVec2 at, ImU32 colour, const std::string& text) {
  const ImVec2 size = ImGui::CalcTextSize(text.c_str());
  draw->AddRectFilled(ImVec2(at.x - 3, at.y - 1), ImVec2(at.x + size.x + 3, at.y + size.y + 1), IM_COL32(0, 0, 0, 215), 3);
  draw->AddText(at, colour, text.c_str());
}

float buttonWidth(const char* label) { return ImGui::CalcTextSize(label).x + ImGui::GetStyle().FramePadding.x * 2; }

}  // namespace

EditorPanels::EditorPanels(LevelEditor& editor, ViewTools& tools, ImguiFrame& frame)
    : editor_(editor), tools_(tools), frame_(frame), form_(editor, frame) {}

bool EditorPanels::button(const char* label, const std::string& name) {
  const bool pressed = ImGui::Button(label);
  frame_.mark(name.empty() ? label : name);
  return pressed;
}

glm::vec2 EditorPanels::viewCentre(glm::vec2 screen) const {
  const Layout::Rect v = layoutOf(screen, toolbarHeight_).view;
  return {v.x + v.w / 2, v.y + v.h / 2};
}

void EditorPanels::draw(glm::vec2 screen, EditorRequests& out, RunStatus& run) {
  const Layout l = layoutOf(screen, toolbarHeight_);
  toolbar({l.toolbar.w, l.toolbar.h}, out, run);
  auto window = [](const Layout::Rect& r, const char* title, auto&& contents) {
    place(r);
    ImGui::Begin(title, nullptr, PANEL);
    contents();
    ImGui::End();
  };
  if (l.narrow) {
    place(l.dock);
    ImGui::Begin("Panels", nullptr, PANEL | ImGuiWindowFlags_NoTitleBar);
    if (ImGui::BeginTabBar("tabs")) {
      const bool picked = editor_.selected() != selectedBefore_ && !editor_.selected().empty();
      if (ImGui::BeginTabItem("Level")) {
        level();
        ImGui::EndTabItem();
      }
      if (ImGui::BeginTabItem("Properties", nullptr, picked ? ImGuiTabItemFlags_SetSelected : 0)) {
        properties();
        ImGui::EndTabItem();
      }
      if (ImGui::BeginTabItem(problemsTitle().c_str())) {
        problems(run);
        ImGui::EndTabItem();
      }
      ImGui::EndTabBar();
    }
    ImGui::End();
  } else {
    window(l.level, "Level", [&] { level(); });
    window(l.properties, "Properties", [&] { properties(); });
    window(l.problems, problemsTitle().c_str(), [&] { problems(run); });
  }
  overView({l.view.x, l.view.y});
  quitQuestion(run);
  selectedBefore_ = editor_.selected();
}

void EditorPanels::toolbar(glm::vec2 size, EditorRequests& out, RunStatus& run) {
  place(0, 0, size.x, size.y);
  frame_.panel = "Toolbar";
  ImGui::Begin("Toolbar", nullptr, PANEL | ImGuiWindowFlags_NoTitleBar | ImGuiWindowFlags_NoScrollbar);
  auto tool = [&](const char* label, const std::string& name = "") {
    if (ImGui::GetItemRectMax().x > ImGui::GetWindowPos().x) flow(buttonWidth(label));  // not before the first
    return button(label, name);
  };
  if (button("Save")) editor_.save();
  if (tool("Undo")) editor_.undo();
  if (tool("Redo")) editor_.redo();
  if (tool("Play (F5)", "Play")) out.play = true;
  ImGui::BeginDisabled(!editor_.selectedIs("waypoint"));
  if (tool("Play from here (Shift+F5)", "Play from here")) out.playFromSelected = true;
  ImGui::EndDisabled();
  ImGui::BeginDisabled(run.botRunning);
  if (tool(run.botRunning ? "The bot is playing..." : "Can the bot win it? (Ctrl+B)", "Can the bot win it?")) out.botCheck = true;
  ImGui::EndDisabled();
  flow(ImGui::CalcTextSize("grid").x + 60 + ImGui::GetStyle().ItemSpacing.x);
  ImGui::AlignTextToFramePadding();
  ImGui::TextColored(QUIET_TEXT, "grid");
  ImGui::SameLine();
  ImGui::SetNextItemWidth(60);
  ImGui::DragFloat("##grid", &editor_.grid, 0.05f, 0, 10, editor_.grid > 0 ? "%.2f m" : "off", ImGuiSliderFlags_AlwaysClamp);
  frame_.mark("grid");
  flow(ImGui::CalcTextSize(editor_.status().c_str()).x);
  ImGui::AlignTextToFramePadding();
  ImGui::TextUnformatted(editor_.status().c_str());
  toolbarHeight_ = ImGui::GetCursorPosY() - ImGui::GetStyle().ItemSpacing.y + ImGui::GetStyle().WindowPadding.y;
  ImGui::End();
}

void EditorPanels::level() {
  frame_.panel = "Palette";
  const auto& entries = palette();
  if (ImGui::CollapsingHeader("Add", ImGuiTreeNodeFlags_DefaultOpen)) {
    ImGui::PushStyleColor(ImGuiCol_Text, QUIET_TEXT);
    ImGui::TextWrapped(tools_.tool == ViewTools::Tool::Place ? "click the view to place it (Shift: another)" : "pick one, then click the view");
    ImGui::PopStyleColor();
    std::string section;
    for (std::size_t i = 0; i < entries.size(); ++i) {
      const PaletteEntry& e = entries[i];
      const bool single = !e.list && editor_.document().value().contains(e.section);
      if (e.section != section) {
        section = e.section;
        ImGui::TextColored(QUIET_TEXT, "%s", section.c_str());
      } else {
        flow(buttonWidth(e.label.c_str()));
      }
      const bool active = tools_.tool == ViewTools::Tool::Place && tools_.placing == i;
      if (active) ImGui::PushStyleColor(ImGuiCol_Button, ImGui::GetStyleColorVec4(ImGuiCol_ButtonActive));
      ImGui::BeginDisabled(single);
      if (button(e.label.c_str())) {
        tools_.tool = ViewTools::Tool::Place;
        tools_.placing = i;
      }
      ImGui::EndDisabled();
      if (active) ImGui::PopStyleColor();
    }
  }
  frame_.panel = "Objects";
  if (ImGui::CollapsingHeader("Objects", ImGuiTreeNodeFlags_DefaultOpen)) {
    std::string section;
    bool open = false;
    for (const auto& o : editor_.check().outline.objects) {
      const std::string top = o.pointer.substr(0, o.pointer.find('/', 1));
      if (top != section) {
        if (open) ImGui::TreePop();
        section = top;
        // A section opens when something of it is selected; the list stays short otherwise.
        const std::string& selected = editor_.selected();
        if (selected != selectedBefore_ && selected.rfind(top + "/", 0) == 0) ImGui::SetNextItemOpen(true);
        open = ImGui::TreeNodeEx(top.c_str() + 1, ImGuiTreeNodeFlags_None);
      }
      if (!open) continue;
      if (ImGui::Selectable(o.name.c_str(), o.pointer == editor_.selected())) editor_.select(o.pointer);
      frame_.mark(o.name);
    }
    if (open) ImGui::TreePop();
    if (ImGui::Selectable("camera", editor_.selected() == "/camera")) editor_.select("/camera");
    frame_.mark("camera");
  }
}

void EditorPanels::properties() {
  frame_.panel = "Properties";
  const std::string& selected = editor_.selected();
  const LevelObject o = editor_.selectedObject();
  if (selected.empty()) {
    ImGui::TextUnformatted(std::filesystem::path(editor_.document().path()).filename().string().c_str());
    ImGui::TextColored(QUIET_TEXT, "nothing selected: the level's own fields");
  } else {
    ImGui::Text("%s", o.name.c_str());
    ImGui::SameLine();
    ImGui::TextColored(QUIET_TEXT, "%s  %s", o.category.c_str(), selected.c_str());
    if (button("Copy (Ctrl+D)", "Copy")) editor_.duplicateSelected();
    flow(buttonWidth("Delete (Del)"));
    if (button("Delete (Del)", "Delete")) editor_.deleteSelected();
    flow(buttonWidth("Turn (R)"));
    if (button("Turn (R)", "Turn")) editor_.rotateSelected(15);
    flow(buttonWidth("Frame (F)"));
    if (button("Frame (F)", "Frame")) tools_.frameSelection();
    if (editor_.selectedIs("waypoint")) {
      if (button("Insert a waypoint after (Ins)", "Insert after")) editor_.insertWaypoint();
    }
  }
  ImGui::Separator();
  form_.pickTargets = tools_.tool == ViewTools::Tool::Targets;
  form_.draw(selected);
  if (form_.pickTargets != (tools_.tool == ViewTools::Tool::Targets))
    tools_.tool = form_.pickTargets ? ViewTools::Tool::Targets : ViewTools::Tool::Select;
}

std::string EditorPanels::problemsTitle() const {
  const LevelCheck& check = editor_.check();
  return check.problems.empty() && check.warnings.empty()
             ? "Problems: none###Problems"
             : "Problems: " + std::to_string(check.problems.size()) + ", warnings: " + std::to_string(check.warnings.size()) +
                   "###Problems";
}

void EditorPanels::problems(const RunStatus& run) {
  frame_.panel = "Problems";
  const LevelCheck& check = editor_.check();
  if (check.problems.empty() && check.warnings.empty())
    ImGui::TextColored(QUIET_TEXT, "the level passes quorral check (%.1f ms)", editor_.checkMilliseconds());
  int i = 0;
  auto row = [&](const engine::Problem& p, const ImVec4& colour) {
    ImGui::PushID(i++);
    // A row that wraps in the narrow column, the whole of it a button that selects the object.
    const std::string text = withoutFile(p);
    const float width = ImGui::GetContentRegionAvail().x;
    const ImVec2 size = ImGui::CalcTextSize(text.c_str(), nullptr, false, width);
    const ImVec2 at = ImGui::GetCursorPos();
    if (ImGui::Selectable("##problem", false, 0, ImVec2(width, size.y))) {
      const LevelObject o = objectAt(check.outline, p.pointer);
      if (!o.pointer.empty()) {
        editor_.select(o.pointer);
        tools_.frameSelection();
      }
    }
    frame_.mark(std::to_string(i - 1));
    ImGui::SetCursorPos(at);
    ImGui::PushTextWrapPos(at.x + width);
    ImGui::TextColored(colour, "%s", text.c_str());
    ImGui::PopTextWrapPos();
    ImGui::PopID();
  };
  for (const auto& p : check.problems) row(p, PROBLEM_TEXT);
  for (const auto& w : check.warnings) row(w, WARNING_TEXT);
  // What the last play-test and the bot's check came to.
  if (!run.play.empty() || !run.bot.empty()) ImGui::Separator();
  if (!run.play.empty()) ImGui::TextWrapped("Play-test: %s", run.play.c_str());
  if (run.botCells.empty()) {
    if (!run.bot.empty()) ImGui::TextWrapped("Can the bot win it? %s", run.bot.c_str());
  } else {
    std::string line;
    for (const auto& [name, value] : run.botCells) line += (line.empty() ? "" : ",  ") + name + " " + value;
    ImGui::TextWrapped("Can the bot win it? %s", line.c_str());
  }
  frame_.mark("bot");
}

void EditorPanels::overView(glm::vec2 corner) {
  ImDrawList* draw = ImGui::GetBackgroundDrawList();
  const LevelCheck& check = editor_.check();
  const EditView& view = editor_.view();
  // Every point a drag can take, the selected object's larger, and its height handle.
  const std::string& selected = editor_.selected();
  for (const Point& p : editor_.points()) {
    auto at = view.screenOf(p.at);
    if (!at) continue;
    const bool mine = !selected.empty() && p.owner == selected;
    if (mine) {
      draw->AddCircleFilled(ImVec2(at->x, at->y), 6, IM_COL32(255, 215, 30, 255));
      draw->AddCircle(ImVec2(at->x, at->y), 7, IM_COL32(0, 0, 0, 200), 0, 1.5f);
    } else {
      draw->AddCircleFilled(ImVec2(at->x, at->y), 3.5f, IM_COL32(255, 255, 255, 190));
      draw->AddCircle(ImVec2(at->x, at->y), 4, IM_COL32(0, 0, 0, 140));
    }
  }
  if (auto k = tools_.knob(); k && editor_.anchorOf(selected)) {
    auto top = view.screenOf(*k), foot = view.screenOf(editor_.anchorOf(selected)->at);
    if (top && foot) {
      draw->AddLine(ImVec2(foot->x, foot->y), ImVec2(top->x, top->y), IM_COL32(50, 230, 255, 255), 2);
      draw->AddCircleFilled(ImVec2(top->x, top->y), 6, IM_COL32(50, 230, 255, 255));
      note(draw, ImVec2(top->x + 10, top->y - 8), IM_COL32(50, 230, 255, 255), "height");
    }
  }
  std::map<std::string, int> marked;
  for (const auto& p : check.problems) ++marked[objectAt(check.outline, p.pointer).pointer];
  for (const auto& [pointer, count] : marked) {
    auto anchor = editor_.anchorOf(pointer);
    if (!anchor) continue;
    if (auto at = view.screenOf(anchor->at + glm::vec3(0, 2.9f, 0))) {  // above the overlay's name
      const std::string text = "! " + objectAt(check.outline, pointer).name + (count > 1 ? " (" + std::to_string(count) + ")" : "");
      note(draw, ImVec2(at->x - ImGui::CalcTextSize(text.c_str()).x / 2, at->y), IM_COL32(255, 90, 80, 255), text);
    }
  }
  if (tools_.tool == ViewTools::Tool::Targets)
    note(draw, ImVec2(corner.x + 12, corner.y + 10), IM_COL32(255, 160, 60, 255), "Picking targets: click the enemies of this stop (T or Esc to stop)");
  else if (tools_.tool == ViewTools::Tool::Place && tools_.placing < palette().size())
    note(draw, ImVec2(corner.x + 12, corner.y + 10), IM_COL32(120, 255, 140, 255),
         "Placing " + palette()[tools_.placing].label + ": click where it goes (Esc to stop)");
}

void EditorPanels::quitQuestion(RunStatus& run) {
  if (run.askingQuit && !ImGui::IsPopupOpen("Unsaved changes")) ImGui::OpenPopup("Unsaved changes");
  frame_.panel = "Unsaved changes";
  if (!ImGui::BeginPopupModal("Unsaved changes", nullptr, ImGuiWindowFlags_AlwaysAutoResize)) return;
  ImGui::Text("%s has changes that are not saved.", std::filesystem::path(editor_.document().path()).filename().string().c_str());
  if (button("Save and quit")) {
    if (editor_.save()) run.quitNow = true;
    run.askingQuit = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::SameLine();
  if (button("Quit without saving")) {
    run.quitNow = true;
    run.askingQuit = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::SameLine();
  if (button("Cancel")) {
    run.askingQuit = false;
    ImGui::CloseCurrentPopup();
  }
  ImGui::EndPopup();
}

}  // namespace app::editor
