// LevelEditor: one level being edited: its document, the live check (the same reading and warnings as
// `quorral check`, after every edit), the selection, and every edit the tools make, each one undoable
// step reported to the trace (Editor.Selected, Editor.Changed, Editor.Undone, Editor.Redone,
// Editor.Saved). The panels and the 3D view's tools call it; it knows nothing of ImGui.
#pragma once

#include <functional>
#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "app/editor/edit_view.h"
#include "app/editor/level_check.h"
#include "app/editor/level_document.h"
#include "app/editor/level_objects.h"

namespace app::editor {

class LevelEditor {
public:
  LevelEditor(LevelDocument document, EditView& view);

  std::function<void(const std::string& event, nlohmann::json fields)> emit;  // the trace

  const LevelDocument& document() const { return doc_; }
  const LevelCheck& check() const { return check_; }
  double checkMilliseconds() const { return checkMs_; }  // the last check, from the edit to its problems
  EditView& view() { return view_; }
  const EditView& view() const { return view_; }

  const std::string& selected() const { return selected_; }  // an object's pointer; "" for none
  LevelObject selectedObject() const;
  bool selectedIs(const std::string& category) const { return !selected_.empty() && selectedObject().category == category; }
  void select(const std::string& pointer);

  void apply(Step step);
  // A field of an object set (nullopt: taken out, back to its default).
  void setField(const std::string& object, const std::string& key, std::optional<OrderedJson> value);
  // A field changed as a control is dragged: shown at once; commit() makes the one step of it.
  void preview(const std::string& pointer, const OrderedJson& value);
  void commit(const std::string& pointer, const std::optional<OrderedJson>& before);
  // A new name, and every list or field that named the object by the old one follows.
  void rename(const std::string& object, const std::string& name);
  void place(const PaletteEntry& entry, glm::vec3 at);
  void duplicateSelected();
  void deleteSelected();
  void rotateSelected(float degrees);
  void insertWaypoint();                       // after the selected waypoint
  void toggleTarget(const std::string& enemy);  // of the selected waypoint
  bool undo();
  bool redo();
  bool save();

  // A drag of a point (or of a whole object's points when `point` is ""), over the ground or, with
  // `height`, up and down; one step when it ends.
  void beginDrag(const std::string& object, const std::string& point, glm::vec2 pixel, bool height);
  void drag(glm::vec2 pixel, bool free);
  void endDrag();
  bool dragging() const { return drag_.has_value(); }

  float grid = 0.5f;  // metres a drag snaps to; Shift moves freely

  // After the frame's edits: the check and the view follow the document.
  void refresh();

  // What the last edit or save said, for the status line.
  const std::string& status() const { return status_; }
  // The object's main point: where it stands and where its height handle rises from.
  std::optional<Point> anchorOf(const std::string& object) const;
  std::vector<Point> points() const { return pointsOf(doc_.value(), check_.outline); }
  // The selected waypoint's targets, or none.
  std::vector<std::string> targets() const;

private:
  void recheck();
  bool replayed(const Step* step, const std::string& did, const char* event);  // an undo or a redo, reported
  void changed() { stale_ = true; }
  glm::vec3 snapped(glm::vec3 p, bool free) const;
  nlohmann::json describe(const Change& c) const;
  void selectNamed(const std::string& name);

  LevelDocument doc_;
  EditView& view_;
  Quorral::content::ArchetypeShelf archetypes_;
  LevelCheck check_;
  double checkMs_ = 0;
  bool stale_ = true;
  std::string selected_, selectedName_;
  std::string status_;

  struct Drag {
    std::vector<Point> start;  // the points as they stood
    std::vector<OrderedJson> was;
    glm::vec3 grab{0}, offset{0};
    bool height = false;
    bool moved = false;
    std::string object;
  };
  std::optional<Drag> drag_;
};

// A number as the level files write it: to the millimetre, no float noise.
double clean(double v);
OrderedJson cleanPoint(const glm::vec3& p);

}  // namespace app::editor
