#include "app/editor/level_objects.h"

#include <algorithm>
#include <cctype>

#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"

namespace app::editor {

namespace {

bool under(const std::string& pointer, const std::string& prefix) {
  return pointer.size() >= prefix.size() && pointer.compare(0, prefix.size(), prefix) == 0 &&
         (pointer.size() == prefix.size() || pointer[prefix.size()] == '/');
}

bool isPoint(const engine::FieldInfo& f) {
  return f.kind == engine::FieldInfo::Kind::Vector && f.range.min == Quorral::content::POSITION_RANGE.min &&
         f.range.max == Quorral::content::POSITION_RANGE.max;
}

// "bonusGame" -> "Bonus game"
std::string words(std::string_view section) {
  std::string out;
  for (char c : section) {
    if (std::isupper(static_cast<unsigned char>(c))) out += ' ', out += static_cast<char>(std::tolower(c));
    else out += c;
  }
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

bool nameTaken(const LevelOutline& outline, const std::string& name, const std::vector<std::string>& taken) {
  if (std::find(taken.begin(), taken.end(), name) != taken.end()) return true;
  return std::any_of(outline.objects.begin(), outline.objects.end(), [&](const auto& o) { return o.name == name; });
}

void renameIn(OrderedJson& v, const LevelOutline& outline, std::vector<std::string>& taken, bool stems) {
  if (v.is_object()) {
    for (auto& [key, member] : v.items()) {
      if (key == "name" && member.is_string()) {
        std::string name = member.get<std::string>();
        if (stems) {
          name = uniqueName(outline, name, taken);
        } else if (nameTaken(outline, name, taken)) {
          // "Enemy 3" -> "Enemy N": the stem without its number.
          const auto space = name.find_last_of(' ');
          const bool numbered = space != std::string::npos && space + 1 < name.size() &&
                                std::all_of(name.begin() + static_cast<long>(space) + 1, name.end(), ::isdigit);
          name = uniqueName(outline, numbered ? name.substr(0, space) : name, taken);
        }
        taken.push_back(name);
        member = name;
      } else {
        renameIn(member, outline, taken, stems);
      }
    }
  } else if (v.is_array()) {
    for (auto& item : v) renameIn(item, outline, taken, stems);
  }
}

}  // namespace

LevelObject objectAt(const LevelOutline& outline, const std::string& pointer) {
  const LevelOutline::Object* best = nullptr;
  for (const auto& o : outline.objects)
    if (under(pointer, o.pointer) && (!best || o.pointer.size() > best->pointer.size())) best = &o;
  if (best) return {best->name, best->category, best->pointer};
  const auto slash = pointer.find('/', 1);
  if (pointer.empty()) return {"level", "level", ""};
  const std::string section = pointer.substr(0, slash);
  return {section.substr(1), section.substr(1), section};
}

LevelObject objectNamed(const LevelOutline& outline, const std::string& name) {
  for (const auto& o : outline.objects)
    if (o.name == name) return {o.name, o.category, o.pointer};
  return {};
}

std::vector<Point> pointsOf(const OrderedJson& value, const LevelOutline& outline, const std::string& prefix) {
  std::vector<Point> points;
  for (const engine::FieldInfo& f : outline.fields.fields()) {
    if (!isPoint(f)) continue;
    const std::string pointer = f.object + "/" + engine::pointerKey(f.key);
    if (!prefix.empty() && !under(pointer, prefix)) continue;
    const OrderedJson::json_pointer p(pointer);
    if (!value.contains(p)) continue;
    const OrderedJson& v = value.at(p);
    if (!v.is_array() || v.size() != 3 || !v[0].is_number() || !v[1].is_number() || !v[2].is_number()) continue;
    points.push_back({pointer, objectAt(outline, f.object).pointer,
                      glm::vec3(v[0].get<float>(), v[1].get<float>(), v[2].get<float>())});
  }
  return points;
}

std::string uniqueName(const LevelOutline& outline, const std::string& stem, const std::vector<std::string>& taken) {
  for (int n = 1;; ++n) {
    std::string name = stem + " " + std::to_string(n);
    if (!nameTaken(outline, name, taken)) return name;
  }
}

void renameAll(OrderedJson& object, const LevelOutline& outline, bool stems) {
  std::vector<std::string> taken;
  renameIn(object, outline, taken, stems);
}

const std::vector<PaletteEntry>& palette() {
  static const std::vector<PaletteEntry> entries = [] {
    std::vector<PaletteEntry> out;
    for (const auto& kind : Quorral::content::levelKinds()) {
      for (const auto& starter : Quorral::content::startersOf(kind)) {
        const std::string label = starter.contains("name") ? starter["name"].get<std::string>() : words(kind.section);
        out.push_back({label, std::string(kind.section), kind.list, starter});
      }
    }
    return out;
  }();
  return entries;
}

Slot slotFor(const OrderedJson& value, const std::string& section, bool list) {
  std::string top = "/";
  top += engine::pointerKey(section);
  if (value.contains(section) && (!list || value[section].is_array()))
    return {list ? top + "/" + std::to_string(value[section].size()) : top, std::nullopt, false};
  // Before the first field of the file that comes after this section in the kinds' order.
  std::vector<std::string_view> order;
  for (const auto& kind : Quorral::content::levelKinds())
    if (!kind.section.empty() && std::find(order.begin(), order.end(), kind.section) == order.end())
      order.push_back(kind.section);
  const auto mine = std::find(order.begin(), order.end(), section);
  std::size_t place = value.size(), i = 0;
  for (const auto& [key, member] : value.items()) {
    const auto at = std::find(order.begin(), order.end(), key);
    if (at != order.end() && mine != order.end() && at > mine) {
      place = i;
      break;
    }
    ++i;
  }
  return {top, place, true};
}

}  // namespace app::editor
