#include "app/editor/level_editor.h"

#include <algorithm>
#include <chrono>
#include <cmath>

namespace app::editor {

namespace {

constexpr float DUPLICATE_STEP = 1;     // metres a copy stands aside, or the grid when that is wider
constexpr float EXTEND_STEP = 3;        // metres a waypoint added after the last one goes on

using Pointer = OrderedJson::json_pointer;

std::string itemPointer(const std::string& list, std::size_t i) { return list + "/" + std::to_string(i); }

// "/enemies/3" -> ("/enemies", 3); nullopt when the pointer is no list item of the level's own lists.
std::optional<std::pair<std::string, std::size_t>> listItem(const OrderedJson& value, const std::string& pointer) {
  const auto slash = pointer.rfind('/');
  if (slash == std::string::npos || slash == 0) return std::nullopt;
  const std::string list = pointer.substr(0, slash), index = pointer.substr(slash + 1);
  if (list.find('/', 1) != std::string::npos || index.empty() ||
      !std::all_of(index.begin(), index.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  const Pointer p(list);
  if (!value.contains(p) || !value.at(p).is_array()) return std::nullopt;
  return std::pair{list, std::stoul(index)};
}

std::string relative(const std::string& pointer, const std::string& base) { return pointer.substr(base.size()); }

glm::vec3 rotatedAbout(const glm::vec3& p, const glm::vec3& centre, float degrees) {
  const float a = glm::radians(degrees), c = std::cos(a), s = std::sin(a);
  const glm::vec3 d = p - centre;
  return centre + glm::vec3(d.x * c + d.z * s, d.y, -d.x * s + d.z * c);
}

float wrapDegrees(float d) {
  d = std::fmod(d, 360.0f);
  if (d > 180) d -= 360;
  if (d <= -180) d += 360;
  return d;
}

// Where a field given for the first time goes among its object's members: before the first one the
// reader asks for after it, as a designer typing it would put it.
std::optional<std::size_t> placeOf(const engine::FieldLog& fields, const OrderedJson& object, const std::string& pointer,
                                   const std::string& key) {
  const std::vector<const engine::FieldInfo*> order = fields.of(pointer);
  auto rank = [&](const std::string& k) {
    return std::find_if(order.begin(), order.end(), [&](const engine::FieldInfo* f) { return f->key == k; }) - order.begin();
  };
  if (!object.is_object() || rank(key) == static_cast<long>(order.size())) return std::nullopt;
  std::size_t i = 0;
  for (const auto& [k, v] : object.items()) {
    if (rank(k) > rank(key) && rank(k) < static_cast<long>(order.size())) return i;
    ++i;
  }
  return std::nullopt;
}

}  // namespace

double clean(double v) {
  const double r = std::round(v * 1000.0) / 1000.0;
  return r == 0 ? 0.0 : r;  // never "-0"
}

OrderedJson cleanPoint(const glm::vec3& p) { return OrderedJson{clean(p.x), clean(p.y), clean(p.z)}; }

LevelEditor::LevelEditor(LevelDocument document, EditView& view) : doc_(std::move(document)), view_(view) { refresh(); }

LevelObject LevelEditor::selectedObject() const { return objectAt(check_.outline, selected_); }

void LevelEditor::select(const std::string& pointer) {
  if (pointer == selected_) return;
  selected_ = pointer;
  const LevelObject o = selectedObject();
  selectedName_ = pointer.empty() ? "" : o.name;
  if (emit) emit("Editor.Selected", {{"object", selectedName_}, {"pointer", pointer}});
}

void LevelEditor::selectNamed(const std::string& name) {
  const LevelObject o = objectNamed(check_.outline, name);
  select(o.pointer);
}

nlohmann::json LevelEditor::describe(const Change& c) const {
  auto toJson = [](const std::optional<OrderedJson>& v) { return v ? nlohmann::json::parse(v->dump()) : nlohmann::json(); };
  const std::optional<OrderedJson>& whole = c.after ? c.after : c.before;
  LevelObject o = objectAt(check_.outline, c.pointer);
  std::string field = relative(c.pointer, o.pointer);
  // A whole object added or taken out is named by its own name (another may stand at its place now).
  if (whole && whole->is_object() && whole->contains("name") && (*whole)["name"].is_string() && (!c.before || !c.after) &&
      listItem(doc_.value(), c.pointer)) {
    o.name = (*whole)["name"].get<std::string>();
    field = "";
  }
  if (!field.empty() && field[0] == '/') field.erase(0, 1);
  return {{"object", o.name}, {"field", field}, {"old", toJson(c.before)}, {"new", toJson(c.after)}};
}

void LevelEditor::apply(Step step) {
  if (step.changes.empty()) return;
  if (emit)
    for (const Change& c : step.changes) emit("Editor.Changed", describe(c));
  status_ = step.what;
  doc_.apply(std::move(step));
  changed();
}

void LevelEditor::setField(const std::string& object, const std::string& key, std::optional<OrderedJson> value) {
  const std::string pointer = object + "/" + engine::pointerKey(key);
  std::optional<OrderedJson> before = doc_.at(pointer);
  if (before == value) return;
  Change change{pointer, before, value};
  if (!before) change.place = placeOf(check_.outline.fields, doc_.at(object).value_or(OrderedJson()), object, key);
  apply({(value ? "set " : "reset ") + objectAt(check_.outline, object).name + " " + key, {change}});
}

void LevelEditor::preview(const std::string& pointer, const OrderedJson& value) {
  doc_.preview(pointer, value);
  changed();
}

void LevelEditor::commit(const std::string& pointer, const std::optional<OrderedJson>& before) {
  std::optional<OrderedJson> now = doc_.at(pointer);
  if (now == before) return;
  const LevelObject o = objectAt(check_.outline, pointer);
  const std::string field = relative(pointer, o.pointer);
  apply({"set " + o.name + " " + (field.empty() ? field : field.substr(1)), {{pointer, before, now}}});
}

void LevelEditor::rename(const std::string& object, const std::string& name) {
  const LevelObject o = objectAt(check_.outline, object);
  if (name.empty() || name == o.name) return;
  Step step{"rename " + o.name + " to " + name, {{object + "/name", doc_.at(object + "/name"), OrderedJson(name)}}};
  for (const engine::FieldInfo& f : check_.outline.fields.fields()) {
    if (f.refersTo.empty()) continue;
    const std::string pointer = f.object + "/" + engine::pointerKey(f.key);
    auto was = doc_.at(pointer);
    if (!was) continue;
    OrderedJson now = *was;
    if (now == o.name) now = name;
    if (now.is_array())
      for (auto& item : now)
        if (item == o.name) item = name;
    if (now != *was) step.changes.push_back({pointer, was, now});
  }
  selectedName_ = selected_ == object ? name : selectedName_;
  apply(std::move(step));
}

glm::vec3 LevelEditor::snapped(glm::vec3 p, bool free) const {
  if (free || grid <= 0) return p;
  return {std::round(p.x / grid) * grid, p.y, std::round(p.z / grid) * grid};
}

void LevelEditor::place(const PaletteEntry& entry, glm::vec3 at) {
  OrderedJson object = entry.starter;
  renameAll(object, check_.outline, entry.list);  // one of many is numbered; the one bonus game keeps its names
  const Slot slot = slotFor(doc_.value(), entry.section, entry.list);
  std::string pointer = slot.newSection && entry.list ? slot.pointer + "/0" : slot.pointer;
  // A waypoint goes after the selected one.
  if (entry.section == "waypoints" && selectedIs("waypoint"))
    if (auto item = listItem(doc_.value(), selected_)) pointer = itemPointer(item->first, item->second + 1);
  // Its points are the fields the reader takes as places: read it in place to know them.
  OrderedJson trial = doc_.value();
  if (slot.newSection) trial[entry.section] = entry.list ? OrderedJson::array({object}) : object;
  else if (entry.list) trial[entry.section].insert(trial[entry.section].begin() + std::stol(pointer.substr(pointer.rfind('/') + 1)), object);
  else trial[entry.section] = object;
  const LevelCheck placed = checkLevel(trial.dump(), doc_.path(), archetypes_);
  for (const Point& p : pointsOf(trial, placed.outline, pointer))
    object[Pointer(relative(p.pointer, pointer))] = cleanPoint(p.at + at);
  Change change{pointer, std::nullopt, object};
  if (slot.newSection) change = {slot.pointer, std::nullopt, entry.list ? OrderedJson::array({object}) : object, slot.place};
  const std::string name = object.contains("name") ? object["name"].get<std::string>() : entry.label;
  apply({"add " + name, {change}});
  refresh();
  select(pointer);
}

void LevelEditor::duplicateSelected() {
  auto item = listItem(doc_.value(), selected_);
  if (!item) {
    status_ = "only an object of a list can be copied";
    return;
  }
  OrderedJson copy = *doc_.at(selected_);
  renameAll(copy, check_.outline);
  const glm::vec3 aside(std::max(DUPLICATE_STEP, grid), 0, 0);
  for (const Point& p : pointsOf(doc_.value(), check_.outline, selected_))
    copy[Pointer(relative(p.pointer, selected_))] = cleanPoint(p.at + aside);
  const std::string pointer = itemPointer(item->first, item->second + 1);
  apply({"copy " + selectedObject().name, {{pointer, std::nullopt, copy}}});
  refresh();
  select(pointer);
}

void LevelEditor::deleteSelected() {
  if (selected_.empty()) return;
  const LevelObject o = selectedObject();
  Step step{"delete " + o.name, {}};
  if (listItem(doc_.value(), selected_)) {
    // Lists that name it lose it; a single field that names it is left to show as a problem.
    for (const engine::FieldInfo& f : check_.outline.fields.fields()) {
      if (f.kind != engine::FieldInfo::Kind::List || f.refersTo.empty()) continue;
      const std::string pointer = f.object + "/" + engine::pointerKey(f.key);
      auto list = doc_.at(pointer);
      if (!list || !list->is_array()) continue;
      OrderedJson kept = OrderedJson::array();
      for (const auto& name : *list)
        if (name != o.name) kept.push_back(name);
      if (kept.size() != list->size()) step.changes.push_back({pointer, list, kept});
    }
    step.changes.push_back({selected_, doc_.at(selected_), std::nullopt});
  } else if (selected_.find('/', 1) == std::string::npos && selected_ != "/camera" && selected_ != "/character") {
    step.changes.push_back({selected_, doc_.at(selected_), std::nullopt});  // an optional section: the bonus game
  } else {
    status_ = o.name + " cannot be deleted";
    return;
  }
  selected_.clear();
  selectedName_.clear();
  apply(std::move(step));
  if (emit) emit("Editor.Selected", {{"object", ""}, {"pointer", ""}});
}

void LevelEditor::rotateSelected(float degrees) {
  if (selected_.empty()) return;
  const LevelObject o = selectedObject();
  if (const engine::FieldInfo* yaw = check_.outline.fields.find(selected_, "yaw")) {
    auto now = doc_.at(selected_ + "/yaw");
    const float was = now && now->is_number() ? now->get<float>() : yaw->fallback.is_number() ? yaw->fallback.get<float>() : 0;
    setField(selected_, "yaw", OrderedJson(clean(wrapDegrees(was + degrees))));
    return;
  }
  const std::vector<Point> points = pointsOf(doc_.value(), check_.outline, selected_);
  if (points.size() < 2) return;
  glm::vec3 centre(0);
  for (const Point& p : points) centre += p.at;
  centre /= static_cast<float>(points.size());
  Step step{"turn " + o.name, {}};
  for (const Point& p : points) step.changes.push_back({p.pointer, doc_.at(p.pointer), cleanPoint(rotatedAbout(p.at, centre, degrees))});
  apply(std::move(step));
}

void LevelEditor::insertWaypoint() {
  auto item = listItem(doc_.value(), selected_);
  if (!selectedIs("waypoint") || !item) {
    status_ = "select the waypoint the new one follows";
    return;
  }
  const OrderedJson& path = doc_.value()["waypoints"];
  auto pointOf = [&](std::size_t i) {
    const OrderedJson& p = path[i]["position"];
    return glm::vec3(p[0].get<float>(), p[1].get<float>(), p[2].get<float>());
  };
  const std::size_t i = item->second;
  glm::vec3 at;
  if (i + 1 < path.size()) {
    at = (pointOf(i) + pointOf(i + 1)) * 0.5f;
  } else {
    glm::vec3 along = i > 0 ? pointOf(i) - pointOf(i - 1) : glm::vec3(0, 0, -1);
    along.y = 0;
    at = pointOf(i) + (glm::length(along) > 1e-3f ? glm::normalize(along) : glm::vec3(0, 0, -1)) * EXTEND_STEP;
  }
  const std::string name = uniqueName(check_.outline, "Waypoint");
  const std::string pointer = itemPointer("/waypoints", i + 1);
  apply({"add " + name, {{pointer, std::nullopt, OrderedJson{{"name", name}, {"position", cleanPoint(at)}}}}});
  refresh();
  select(pointer);
}

std::vector<std::string> LevelEditor::targets() const {
  std::vector<std::string> out;
  if (!selectedIs("waypoint")) return out;
  if (auto list = doc_.at(selected_ + "/targetEnemies"); list && list->is_array())
    for (const auto& n : *list)
      if (n.is_string()) out.push_back(n.get<std::string>());
  return out;
}

void LevelEditor::toggleTarget(const std::string& enemy) {
  if (!selectedIs("waypoint")) return;
  std::vector<std::string> list = targets();
  auto it = std::find(list.begin(), list.end(), enemy);
  if (it == list.end()) list.push_back(enemy);
  else list.erase(it);
  setField(selected_, "targetEnemies", list.empty() ? std::nullopt : std::optional<OrderedJson>(list));
}

bool LevelEditor::undo() { return replayed(doc_.undo(), "undid ", "Editor.Undone"); }
bool LevelEditor::redo() { return replayed(doc_.redo(), "redid ", "Editor.Redone"); }

bool LevelEditor::replayed(const Step* step, const std::string& did, const char* event) {
  if (!step) return false;
  status_ = did + step->what;
  if (emit) emit(event, {{"edit", step->what}, {"changes", step->changes.size()}});
  changed();
  return true;
}

bool LevelEditor::save() {
  refresh();
  std::string why;
  if (!doc_.save(why)) {
    status_ = "not saved: " + why;
    return false;
  }
  const std::size_t problems = check_.problems.size();
  status_ = problems == 0 ? "saved " + doc_.path()
                          : "saved " + doc_.path() + " with " + std::to_string(problems) +
                                (problems == 1 ? " problem: the game will refuse it" : " problems: the game will refuse it");
  if (emit)
    emit("Editor.Saved", {{"file", doc_.path()}, {"problems", problems}, {"warnings", check_.warnings.size()}});
  return true;
}

std::optional<Point> LevelEditor::anchorOf(const std::string& object) const {
  const std::vector<Point> points = pointsOf(doc_.value(), check_.outline, object);
  for (const Point& p : points)
    if (p.pointer == object + "/position") return p;
  if (!points.empty()) return points.front();
  return std::nullopt;
}

void LevelEditor::beginDrag(const std::string& object, const std::string& point, glm::vec2 pixel, bool height) {
  Drag d;
  d.object = object;
  d.height = height;
  const std::vector<Point> all = pointsOf(doc_.value(), check_.outline, object);
  for (const Point& p : all)
    if (point.empty() || p.pointer == point) d.start.push_back(p);
  if (d.start.empty()) return;
  auto anchor = anchorOf(object);
  const Point& grab = point.empty() && anchor ? *anchor : d.start.front();
  d.grab = grab.at;
  for (const Point& p : d.start) d.was.push_back(*doc_.at(p.pointer));
  if (height) {
    d.offset = glm::vec3(0, grab.at.y - view_.heightAt(pixel, grab.at), 0);
  } else {
    auto hit = view_.onPlane(pixel, grab.at.y);
    d.offset = hit ? grab.at - *hit : glm::vec3(0);
  }
  drag_ = std::move(d);
}

void LevelEditor::drag(glm::vec2 pixel, bool free) {
  if (!drag_) return;
  Drag& d = *drag_;
  glm::vec3 delta(0);
  if (d.height) {
    float y = view_.heightAt(pixel, d.grab) + d.offset.y;
    if (!free && grid > 0) y = std::round(y / grid) * grid;
    delta.y = y - d.grab.y;
  } else {
    auto hit = view_.onPlane(pixel, d.grab.y);
    if (!hit) return;
    delta = snapped(*hit + d.offset, free) - d.grab;
    delta.y = 0;
  }
  if (glm::length(delta) > 0) d.moved = true;
  if (!d.moved) return;
  for (const Point& p : d.start) doc_.preview(p.pointer, cleanPoint(p.at + delta));
  changed();
}

void LevelEditor::endDrag() {
  if (!drag_) return;
  Drag d = std::move(*drag_);
  drag_.reset();
  if (!d.moved) return;
  Step step{"move " + objectAt(check_.outline, d.object).name, {}};
  for (std::size_t i = 0; i < d.start.size(); ++i) {
    const OrderedJson now = *doc_.at(d.start[i].pointer);
    if (now != d.was[i]) step.changes.push_back({d.start[i].pointer, d.was[i], now});
  }
  apply(std::move(step));
  refresh();
}

void LevelEditor::recheck() {
  const auto began = std::chrono::steady_clock::now();
  check_ = checkLevel(doc_.text(), doc_.path(), archetypes_);
  checkMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - began).count();
}

// A few milliseconds a level (bench/editor_bench.cpp): a drag rebuilds it every frame it moves.
void LevelEditor::refresh() {
  if (!stale_) return;
  stale_ = false;
  recheck();
  view_.show(check_);
  // The selection follows its object by name when edits move it in its list.
  if (!selected_.empty()) {
    const LevelObject now = objectAt(check_.outline, selected_);
    if (now.name != selectedName_) {
      const LevelObject named = objectNamed(check_.outline, selectedName_);
      selected_ = named.pointer;
      if (selected_.empty()) selectedName_.clear();
    }
  }
}

}  // namespace app::editor
