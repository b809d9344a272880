#include "game/content/level/level_reading.h"

namespace Quorral::content {

namespace {
std::string article(std::string_view category) {
  return (std::string_view("aeiou").find(category.front()) != std::string_view::npos ? "an " : "a ") +
         std::string(category);
}
}  // namespace

std::string LevelReading::name(engine::DataReader& object, std::string_view category, std::optional<std::string> def) {
  const bool given = object.has("name");
  std::string n = object.text("name", def);
  if (given && n.empty()) {
    object.fail("name", "a name cannot be empty");
    return n;
  }
  if (n.empty()) return n;
  const std::string pointer = given ? object.pointer() + "/name" : object.pointer();
  const Named named{std::string(category), pointer, object.pointer(), names.size() + namesakes.size()};
  auto [it, added] = names.emplace(n, named);
  if (!added) {
    namesakes.emplace_back(n, named);
    const std::string what = "\"" + n + "\" is already the name of " + it->second.pointer;
    given ? object.fail("name", what) : object.fail(what);
    skipReferencesTo(n);
  }
  return n;
}

void LevelReading::refer(const engine::DataReader& at, const std::string& name, std::string_view category) {
  references.push_back({at.pointer(), name, std::string(category)});
}

void LevelReading::refer(const engine::DataReader& object, std::string_view key, const std::string& name,
                         std::string_view category) {
  references.push_back({object.pointer() + "/" + engine::pointerKey(key), name, std::string(category)});
}

void LevelReading::mayRefer(const engine::DataReader& object, std::string_view key, std::string_view category) {
  if (engine::FieldLog* log = object.log()) log->refer(object.pointer(), key, category);
}

void LevelReading::checkReferences() {
  for (const auto& ref : references) {
    if (reported.count(ref.name)) continue;
    auto it = names.find(ref.name);
    if (it == names.end())
      problems.add(level.file, ref.pointer, "no object named \"" + ref.name + "\"");
    else if (!ref.category.empty() && it->second.category != ref.category)
      problems.add(level.file, ref.pointer,
                   "\"" + ref.name + "\" is " + article(it->second.category) + ", not " + article(ref.category));
  }
}

void readLeg(engine::DataReader& r, WaypointDescription& w) {
  w.actionType = r.enumeration<WaypointActionType>(
      "actionType", {{"Movement", WaypointActionType::Movement}, {"Jump", WaypointActionType::Jump}}, w.actionType);
  w.movementType = r.enumeration<MovementType>(
      "movementType", {{"Runing", MovementType::Runing}, {"Walking", MovementType::Walking}}, w.movementType);
  w.jumpHeight = r.number("jumpHeight", w.jumpHeight, {0, 100});
}

bool onOneSpot(const std::vector<WaypointDescription>& points) {
  constexpr float SAME_SPOT = 0.01f;  // metres
  for (const auto& p : points)
    if (glm::distance(p.position, points.front().position) > SAME_SPOT) return false;
  return true;
}

std::optional<float> readYaw(engine::DataReader& r) { return r.optionalNumber("yaw", ANGLE_RANGE); }

glm::vec2 readVec2(engine::DataReader& r, std::string_view key, glm::vec2 def, engine::Range range) {
  const std::vector<float> numbers = r.numbers(key, {def.x, def.y}, range);
  return {numbers[0], numbers[1]};
}

}  // namespace Quorral::content
