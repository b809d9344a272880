// LevelDocument: the level file being edited. Its value keeps the file's key order; every edit is a
// step of changes that undo and redo replay; saving writes the file in its own layout (only what the
// edits touched differs, engine::JsonLayout) and keeps the file as it was before as FILE.bak.
//
//   engine::Problems problems;
//   auto doc = LevelDocument::open("data/levels/level_02.json", problems);
//   doc->apply({"move Enemy 1", {{"/enemies/0/position", doc->at("/enemies/0/position"), OrderedJson{1, 0, -6}}}});
//   doc->undo();
//   std::string why;
//   doc->save(why);
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/data/data.h"
#include "engine/data/json_layout.h"

namespace app::editor {

using engine::OrderedJson;

// One value of the level replaced, added (before unset) or taken out (after unset). A pointer to a
// list item inserts or erases at that place; a member keeps its place among its object's fields.
struct Change {
  std::string pointer;
  std::optional<OrderedJson> before, after;
  std::optional<std::size_t> place;  // filled as a member is taken out: where it stood, for undo to put it back
};

struct Step {
  std::string what;  // "move Enemy 1": for the undo list
  std::vector<Change> changes;
};

class LevelDocument {
public:
  // Reads the file; nullopt with the problems of a file that is not JSON.
  static std::optional<LevelDocument> open(const std::string& path, engine::Problems& problems);
  // A new level of that path, not yet written: a ground, a start and an end.
  static LevelDocument blank(const std::string& path);

  const std::string& path() const { return path_; }
  const OrderedJson& value() const { return value_; }
  // The value at a pointer; nullopt when there is none.
  std::optional<OrderedJson> at(const std::string& pointer) const;
  // The file as it would be saved now.
  std::string text() const { return saved_.write(value_); }
  bool dirty() const { return dirty_; }

  // Makes the step's changes in order and keeps it for undo; the redo list goes.
  void apply(Step step);
  // A value changed as a drag goes, not yet a step: shown at once, kept by the apply() that ends it.
  void preview(const std::string& pointer, const OrderedJson& value);
  // The step undone or redone; null when there is none.
  const Step* undo();
  const Step* redo();
  const std::vector<Step>& history() const { return done_; }

  // Writes the file (keeping its layout) and its backup, FILE.bak: the file as it stood before.
  bool save(std::string& why);
  std::string backupPath() const { return path_ + ".bak"; }

private:
  void make(Change& c, bool forward);
  void refreshDirty() { dirty_ = !onDisk_ || value_ != saved_.value(); }

  std::string path_;
  engine::JsonLayout saved_;  // the text last read or written
  bool onDisk_ = false;
  OrderedJson value_;
  std::vector<Step> done_, undone_;
  bool dirty_ = false;
};

}  // namespace app::editor
