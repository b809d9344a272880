#include "app/editor/view_tools.h"

#include <algorithm>

#include "engine/render/debug_draw.h"

namespace app::editor {

namespace {

constexpr float DRAG_START_PIXELS = 4;   // a press becomes a drag once the pointer has gone this far
constexpr float KNOB_HEIGHT = 1.6f;      // metres above the anchor
constexpr float KNOB_PIXELS = 14;
constexpr float ORBIT_DEGREES_PER_PIXEL = 0.3f;
constexpr float TURN_STEP = 15;          // degrees a press of R turns

const glm::vec4 SELECTED_COLOUR{1, 0.85f, 0.1f, 1};
const glm::vec4 TARGET_COLOUR{1, 0.5f, 0.1f, 1};
const glm::vec4 PROBLEM_COLOUR{1, 0.15f, 0.15f, 1};
const glm::vec4 VIEW_COLOUR{0.45f, 0.7f, 1, 1};
const glm::vec4 PLACE_COLOUR{0.3f, 1, 0.4f, 1};

std::optional<glm::vec3> vec3At(const OrderedJson& value, const std::string& pointer) {
  const OrderedJson::json_pointer p(pointer);
  if (!value.contains(p)) return std::nullopt;
  const OrderedJson& v = value.at(p);
  if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) return std::nullopt;
  return glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>());
}

void cross(engine::DebugDraw& d, const glm::vec3& at, float r, const glm::vec4& c) {
  d.line(at - glm::vec3(r, 0, 0), at + glm::vec3(r, 0, 0), c);
  d.line(at - glm::vec3(0, 0, r), at + glm::vec3(0, 0, r), c);
  d.line(at, at + glm::vec3(0, r * 2, 0), c);
}

}  // namespace

std::optional<glm::vec3> ViewTools::knob() const {
  if (editor_.selected().empty()) return std::nullopt;
  auto anchor = editor_.anchorOf(editor_.selected());
  if (!anchor) return std::nullopt;
  return anchor->at + glm::vec3(0, KNOB_HEIGHT, 0);
}

std::optional<glm::vec3> ViewTools::placeAt(glm::vec2 pixel) const {
  const EditView& view = editor_.view();
  const auto hit = view.pick(pixel, {}, editor_.check().outline);
  if (hit && objectAt(editor_.check().outline, hit->object).category == "scenery") {
    glm::vec3 at = view.rayAt(pixel).point(hit->distance);
    at.y = static_cast<float>(clean(at.y));
    return at;
  }
  return view.onPlane(pixel, 0);
}

void ViewTools::press(glm::vec2 at, bool ctrl, bool shift) {
  EditView& view = editor_.view();
  const LevelOutline& outline = editor_.check().outline;
  if (tool == Tool::Place) {
    const auto& entries = palette();
    if (auto where = placeAt(at); where && placing < entries.size()) {
      glm::vec3 p = *where;
      if (!shift && editor_.grid > 0)
        p = {std::round(p.x / editor_.grid) * editor_.grid, p.y, std::round(p.z / editor_.grid) * editor_.grid};
      editor_.place(entries[placing], p);
    }
    if (!shift) tool = Tool::Select;  // Shift places another
    return;
  }
  if (auto k = knob()) {
    if (auto s = view.screenOf(*k); s && glm::distance(*s, at) < KNOB_PIXELS) {
      pressedAt_ = at;
      heightDrag_ = true;
      pressObject_ = editor_.selected();
      pressPoint_ = editor_.anchorOf(pressObject_)->pointer;
      return;
    }
  }
  const auto hit = view.pick(at, editor_.points(), outline);
  if (hit && (tool == Tool::Targets || ctrl) && editor_.selectedIs("waypoint") &&
      objectAt(outline, hit->object).category == "enemy") {
    editor_.toggleTarget(objectAt(outline, hit->object).name);
    return;
  }
  editor_.select(hit ? hit->object : "");
  if (!hit) return;
  pressedAt_ = at;
  heightDrag_ = false;
  pressObject_ = hit->object;
  pressPoint_ = hit->point;
}

void ViewTools::input(const engine::InputSnapshot& in, bool pointerFree, bool keysFree, EditorRequests& out) {
  const glm::vec2 at = in.pointer.position;
  const glm::vec2 moved = at - last_;
  last_ = at;
  EditView& view = editor_.view();
  const bool shift = in.held(engine::Key::Shift), ctrl = in.held(engine::Key::Ctrl);
  hover_ = pointerFree ? std::optional(at) : std::nullopt;

  if (in.pointer.pressed && pointerFree) press(at, ctrl, shift);
  if (pressedAt_ && (in.pointer.down || in.pointer.released)) {
    if (!dragStarted_ && glm::distance(at, *pressedAt_) >= DRAG_START_PIXELS) {
      editor_.beginDrag(pressObject_, pressPoint_, *pressedAt_, heightDrag_);
      dragStarted_ = true;
    }
    if (dragStarted_) editor_.drag(at, shift);
  }
  if (in.pointer.released || (!in.pointer.down && pressedAt_)) {
    editor_.endDrag();
    pressedAt_.reset();
    dragStarted_ = false;
  }

  if (pointerFree || in.rightDown || in.middleDown) {
    if (in.middleDown || (in.rightDown && shift)) view.pan(moved);
    else if (in.rightDown) view.orbit(-moved.x * ORBIT_DEGREES_PER_PIXEL, moved.y * ORBIT_DEGREES_PER_PIXEL);
    if (pointerFree && in.wheel != 0) view.zoom(in.wheel);
  }
  if (keysFree) shortcuts(in, out);
}

void ViewTools::shortcuts(const engine::InputSnapshot& in, EditorRequests& out) {
  using engine::Key;
  const bool ctrl = in.held(Key::Ctrl), shift = in.held(Key::Shift);
  if (ctrl) {
    if (in.pressed(Key::S)) editor_.save();
    if (in.pressed(Key::Z) && !shift) editor_.undo();
    if (in.pressed(Key::Y) || (in.pressed(Key::Z) && shift)) editor_.redo();
    if (in.pressed(Key::D)) editor_.duplicateSelected();
    if (in.pressed(Key::B)) out.botCheck = true;
    if (in.pressed(Key::Q)) out.quit = true;
    return;
  }
  if (in.pressed(Key::Delete)) editor_.deleteSelected();
  if (in.pressed(Key::R)) editor_.rotateSelected(shift ? -TURN_STEP : TURN_STEP);
  if (in.pressed(Key::Insert)) editor_.insertWaypoint();
  if (in.pressed(Key::T)) tool = tool == Tool::Targets ? Tool::Select : Tool::Targets;
  if (in.pressed(Key::F)) frameSelection();
  if (in.pressed(Key::Home)) frameLevel();
  if (in.pressed(Key::F5)) (shift ? out.playFromSelected : out.play) = true;
  if (in.pressed(Key::Escape)) {
    if (tool != Tool::Select) tool = Tool::Select;
    else editor_.select("");
  }
}

void ViewTools::frameSelection() {
  const std::vector<Point> points = pointsOf(editor_.document().value(), editor_.check().outline, editor_.selected());
  if (points.empty()) return;
  glm::vec3 lo = points.front().at, hi = lo;
  for (const Point& p : points) lo = glm::min(lo, p.at), hi = glm::max(hi, p.at);
  editor_.view().frame((lo + hi) * 0.5f, std::max(glm::distance(lo, hi) * 0.5f, 3.0f));
}

void ViewTools::frameLevel() {
  const OrderedJson& v = editor_.document().value();
  auto position = vec3At(v, "/camera/position"), look = vec3At(v, "/camera/lookAt");
  const auto& level = editor_.check().level;
  editor_.view().lookFrom(position ? *position : level ? level->camera.position : glm::vec3(0, 11, 8.5f),
                          look ? *look : level ? level->camera.lookAt : glm::vec3(0, 0, -4));
}

void ViewTools::draw(engine::DebugDraw& d) const {
  const OrderedJson& value = editor_.document().value();
  const LevelOutline& outline = editor_.check().outline;
  const std::string& selected = editor_.selected();
  // The points and the height handle are drawn on the screen (EditorPanels): seen through everything.
  for (const Point& p : editor_.points())
    if (!selected.empty() && p.owner == selected) cross(d, p.at, 0.35f, SELECTED_COLOUR);
  if (auto from = editor_.anchorOf(selected); from && editor_.selectedIs("waypoint"))
    for (const std::string& name : editor_.targets())
      if (auto to = editor_.anchorOf(objectNamed(outline, name).pointer))
        d.line(from->at + glm::vec3(0, 1, 0), to->at + glm::vec3(0, 1, 0), TARGET_COLOUR);
  for (const engine::Problem& p : editor_.check().problems) {
    auto anchor = editor_.anchorOf(objectAt(outline, p.pointer).pointer);
    if (!anchor) continue;
    d.wireSphere(anchor->at + glm::vec3(0, 0.9f, 0), 0.9f, PROBLEM_COLOUR);
  }
  // The level's own view before the camera follows the character: a portrait frame at the look point.
  auto eye = vec3At(value, "/camera/position"), look = vec3At(value, "/camera/lookAt");
  const auto& level = editor_.check().level;
  if (level) {
    const glm::vec3 e = eye ? *eye : level->camera.position, l = look ? *look : level->camera.lookAt;
    const glm::vec3 ahead = l - e;
    if (glm::length(ahead) > 0.1f) {
      const glm::vec3 f = glm::normalize(ahead);
      glm::vec3 right = glm::cross(f, glm::vec3(0, 1, 0));
      right = glm::length(right) > 1e-3f ? glm::normalize(right) : glm::vec3(1, 0, 0);
      const glm::vec3 up = glm::cross(right, f);
      const float h = glm::length(ahead) * std::tan(glm::radians(level->camera.fieldOfView) / 2), w = h * 9 / 16;
      const glm::vec3 c[4] = {l + up * h - right * w, l + up * h + right * w, l - up * h + right * w, l - up * h - right * w};
      for (int i = 0; i < 4; ++i) {
        d.line(e, c[i], VIEW_COLOUR);
        d.line(c[i], c[(i + 1) % 4], VIEW_COLOUR);
      }
    }
  }
  if (tool == Tool::Place && hover_)
    if (auto at = placeAt(*hover_)) d.wireSphere(*at, 0.4f, PLACE_COLOUR);
}

}  // namespace app::editor
