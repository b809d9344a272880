#include "app/editor/level_document.h"

#include <filesystem>

#include "engine/core/file_read.h"
#include "engine/core/file_write.h"

namespace app::editor {

namespace {

using Pointer = OrderedJson::json_pointer;

// A level of a start and an end on one ground with room for three stops, the view as the shipped
// levels have it.
const char* const BLANK = R"({
  "format": "quorral-level",
  "version": 1,
  "camera": {"position": [0, 15, 9], "lookAt": [0, 0.5, -9], "fieldOfView": 62},
  "scenery": [
    {"name": "Ground", "position": [0, -0.5, -16], "size": [14, 1, 40]}
  ],
  "waypoints": [
    {"name": "Start", "position": [0, 0, 1]},
    {"name": "End", "position": [0, 0, -30]}
  ]
})";

// An object with `member` put back at `place` among its fields.
OrderedJson withMemberAt(const OrderedJson& object, const std::string& key, const OrderedJson& member, std::size_t place) {
  OrderedJson out = OrderedJson::object();
  std::size_t i = 0;
  for (const auto& [k, v] : object.items()) {
    if (i++ == place) out[key] = member;
    out[k] = v;
  }
  if (!out.contains(key)) out[key] = member;
  return out;
}

}  // namespace

std::optional<LevelDocument> LevelDocument::open(const std::string& path, engine::Problems& problems) {
  engine::FileRead f = engine::readRegularFile(path, engine::kMaxDataFileBytes);
  if (f.status != engine::FileRead::Status::Read) {
    problems.add(path, "", f.status == engine::FileRead::Status::Missing ? "cannot open the file" : f.why);
    return std::nullopt;
  }
  auto layout = engine::JsonLayout::read(f.text, path, problems);
  if (!layout) return std::nullopt;
  if (!layout->value().is_object()) {
    problems.add(path, "", "the file must hold one JSON object");
    return std::nullopt;
  }
  LevelDocument doc;
  doc.path_ = path;
  doc.value_ = layout->value();
  doc.saved_ = std::move(*layout);
  doc.onDisk_ = true;
  return doc;
}

LevelDocument LevelDocument::blank(const std::string& path) {
  LevelDocument doc;
  doc.path_ = path;
  doc.value_ = OrderedJson::parse(BLANK);
  doc.refreshDirty();
  return doc;
}

std::optional<OrderedJson> LevelDocument::at(const std::string& pointer) const {
  const Pointer p(pointer);
  if (!value_.contains(p)) return std::nullopt;
  return value_.at(p);
}

void LevelDocument::make(Change& c, bool forward) {
  const std::optional<OrderedJson>& from = forward ? c.before : c.after;
  const std::optional<OrderedJson>& to = forward ? c.after : c.before;
  const Pointer p(c.pointer);
  if (p.empty()) {
    if (to) value_ = *to;
    return;
  }
  OrderedJson& parent = value_[p.parent_pointer()];
  const std::string& key = p.back();
  if (parent.is_array()) {
    const std::size_t index = key == "-" ? parent.size() : std::min<std::size_t>(std::stoul(key), parent.size());
    if (!from && to) parent.insert(parent.begin() + static_cast<long>(index), *to);
    else if (from && !to && index < parent.size()) parent.erase(index);
    else if (to && index < parent.size()) parent[index] = *to;
    return;
  }
  if (!to) {
    std::size_t i = 0;
    for (const auto& [k, v] : parent.items()) {
      if (k == key) c.place = i;
      ++i;
    }
    parent.erase(key);
  } else if (!from && !parent.contains(key)) {
    parent = withMemberAt(parent, key, *to, c.place.value_or(parent.size()));
  } else {
    parent[key] = *to;
  }
}

void LevelDocument::apply(Step step) {
  for (Change& c : step.changes) make(c, true);
  done_.push_back(std::move(step));
  undone_.clear();
  refreshDirty();
}

void LevelDocument::preview(const std::string& pointer, const OrderedJson& value) {
  value_[Pointer(pointer)] = value;
  refreshDirty();
}

const Step* LevelDocument::undo() {
  if (done_.empty()) return nullptr;
  Step& step = done_.back();
  for (auto it = step.changes.rbegin(); it != step.changes.rend(); ++it) make(*it, false);
  undone_.push_back(std::move(step));
  done_.pop_back();
  refreshDirty();
  return &undone_.back();
}

const Step* LevelDocument::redo() {
  if (undone_.empty()) return nullptr;
  Step& step = undone_.back();
  for (Change& c : step.changes) make(c, true);
  done_.push_back(std::move(step));
  undone_.pop_back();
  refreshDirty();
  return &done_.back();
}

bool LevelDocument::save(std::string& why) {
  const std::string text = this->text();
  if (onDisk_ && std::filesystem::exists(path_)) {
    engine::FileRead was = engine::readRegularFile(path_, engine::kMaxDataFileBytes);
    if (was.status == engine::FileRead::Status::Read && !engine::writeFileAtomically(backupPath(), was.text, why)) {
      why = backupPath() + " " + why + "; the level was not saved";
      return false;
    }
  }
  if (!engine::writeFileAtomically(path_, text, why)) {
    why = path_ + " " + why;
    return false;
  }
  engine::Problems problems;
  if (auto layout = engine::JsonLayout::read(text, path_, problems)) saved_ = std::move(*layout);
  onDisk_ = true;
  refreshDirty();
  return true;
}

}  // namespace app::editor
