#include "app/editor/play_copy.h"

#include <algorithm>
#include <set>

namespace app::editor {

namespace {

std::set<std::string> targetsOf(const OrderedJson& waypoints, std::size_t from, std::size_t to) {
  std::set<std::string> names;
  for (std::size_t i = from; i < to && i < waypoints.size(); ++i)
    if (waypoints[i].contains("targetEnemies") && waypoints[i]["targetEnemies"].is_array())
      for (const auto& n : waypoints[i]["targetEnemies"])
        if (n.is_string()) names.insert(n.get<std::string>());
  return names;
}

bool isPoint(const OrderedJson& v) {
  return v.is_array() && v.size() == 3 && v[0].is_number() && v[1].is_number() && v[2].is_number();
}

}  // namespace

std::optional<OrderedJson> playCopyFrom(const OrderedJson& level, std::size_t waypoint, std::string& why) {
  const OrderedJson empty = OrderedJson::array();
  const OrderedJson& path = level.contains("waypoints") && level["waypoints"].is_array() ? level["waypoints"] : empty;
  if (waypoint + 1 >= path.size()) {
    why = path.size() < 2 ? "the path needs two waypoints to play" : "a play-test from the last waypoint has nowhere to go";
    return std::nullopt;
  }
  OrderedJson copy = level;
  if (waypoint == 0) return copy;
  const std::set<std::string> behind = targetsOf(path, 0, waypoint), ahead = targetsOf(path, waypoint, path.size());
  if (copy.contains("enemies") && copy["enemies"].is_array()) {
    OrderedJson kept = OrderedJson::array();
    for (const auto& e : copy["enemies"]) {
      const std::string name = e.is_object() && e.contains("name") && e["name"].is_string() ? e["name"].get<std::string>() : "";
      if (!behind.count(name) || ahead.count(name)) kept.push_back(e);
    }
    copy["enemies"] = kept;
  }
  OrderedJson rest = OrderedJson::array();
  for (std::size_t i = waypoint; i < path.size(); ++i) rest.push_back(path[i]);
  copy["waypoints"] = rest;
  copy.erase("tutorial");
  if (copy.contains("character") && copy["character"].is_object()) {
    copy["character"].erase("position");
    copy["character"].erase("yaw");
  }
  // The opening view keeps its place relative to where the character starts.
  if (isPoint(path[0]["position"]) && isPoint(path[waypoint]["position"]) && copy.contains("camera") && copy["camera"].is_object()) {
    for (const char* key : {"position", "lookAt"}) {
      if (!copy["camera"].contains(key) || !isPoint(copy["camera"][key])) continue;
      for (int a = 0; a < 3; ++a)
        copy["camera"][key][a] = copy["camera"][key][a].get<double>() + path[waypoint]["position"][a].get<double>() -
                                 path[0]["position"][a].get<double>();
    }
  }
  return copy;
}

}  // namespace app::editor
