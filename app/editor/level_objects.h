// The objects of a level as the editor handles them: the object a place of the file belongs to, the
// points a designer drags (every [x, y, z] field its reader takes as a place in the world), names
// kept unique, and the palette of new objects made from the kinds' starters.
#pragma once

#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "app/editor/level_document.h"
#include "game/content/level/level_reader.h"

namespace app::editor {

using Quorral::content::LevelOutline;

struct LevelObject {
  std::string name;      // as the trace and the panels name it
  std::string category;  // "enemy", "waypoint", ...; the section for an unnamed one ("camera")
  std::string pointer;   // "/enemies/3"; "" is the level itself
};

// The object a pointer falls in: the named object of the longest prefix, else its section ("/camera"),
// else the level.
LevelObject objectAt(const LevelOutline& outline, const std::string& pointer);
// The object of that name; a pointer of "" when there is none.
LevelObject objectNamed(const LevelOutline& outline, const std::string& name);

struct Point {
  std::string pointer;  // of the [x, y, z] field: "/enemies/2/path/1/position"
  std::string owner;    // the object's pointer: "/enemies/2"
  glm::vec3 at{0};
};
// Every point the file gives (under `prefix` when given), in reading order.
std::vector<Point> pointsOf(const OrderedJson& value, const LevelOutline& outline, const std::string& prefix = "");

// "Enemy" -> the first of "Enemy 1", "Enemy 2", ... that no object has and `taken` does not hold.
std::string uniqueName(const LevelOutline& outline, const std::string& stem, const std::vector<std::string>& taken = {});
// Every "name" of the object, nested ones too, made unique as uniqueName makes them; with `stems`
// every name is a stem that takes its number ("Gunner" -> "Gunner 3").
void renameAll(OrderedJson& object, const LevelOutline& outline, bool stems = false);

struct PaletteEntry {
  std::string label;    // "Gunner", "Ramp", "Bonus game"
  std::string section;  // "enemies"
  bool list = true;     // false: one object a level may have (the bonus game)
  OrderedJson starter;
};
const std::vector<PaletteEntry>& palette();

// The pointer where a new object of the section goes: the end of its list, or before the next
// section that the level has (so sections keep the kinds' order).
struct Slot {
  std::string pointer;                   // "/bombs/2", or "/bombs" for a section not there yet
  std::optional<std::size_t> place;      // a new section: its place among the file's fields
  bool newSection = false;
};
Slot slotFor(const OrderedJson& value, const std::string& section, bool list);

}  // namespace app::editor
