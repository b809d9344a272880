#include "game/content/level/level_warnings.h"

#include <cstdio>
#include <limits>

namespace Quorral::content {

namespace {

float groundDistance(glm::vec3 a, glm::vec3 b) { return glm::length(glm::vec2(a.x - b.x, a.z - b.z)); }

std::string metres(float v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f m", static_cast<double>(v));
  return text;
}

// The nearest an enemy that waits to be caught comes to `stop`; nullopt for kinds that come to the
// character themselves (chasers) or that the loop refuses (bosses), and for names of no enemy.
std::optional<float> nearestTo(const LevelDescription& level, const std::string& name, glm::vec3 stop) {
  for (const auto& e : level.enemies)
    if (e.name == name) return groundDistance(e.position, stop);
  for (const auto& g : level.gunners)
    if (g.name == name) return groundDistance(g.position, stop);
  for (const auto& w : level.walkers) {
    if (w.name != name) continue;
    float nearest = w.position ? groundDistance(*w.position, stop) : std::numeric_limits<float>::max();
    for (const auto& p : w.path) nearest = std::min(nearest, groundDistance(p.position, stop));
    return nearest;
  }
  return std::nullopt;
}

}  // namespace

std::vector<engine::Problem> levelWarnings(const LevelDescription& level) {
  std::vector<engine::Problem> warnings;
  const LassoArchetype& lasso = level.character.tuning.lasso;
  const float reach = lasso.tuning.maxThrowDistance + lasso.receiverRadius;
  // The character fights a leg's encounter at the leg's end.
  for (std::size_t i = 0; i + 1 < level.waypoints.size(); ++i) {
    const WaypointDescription& leg = level.waypoints[i];
    if (leg.actionType != WaypointActionType::Movement) continue;
    const WaypointDescription& stop = level.waypoints[i + 1];
    for (std::size_t k = 0; k < leg.targetEnemies.size(); ++k) {
      const std::string& name = leg.targetEnemies[k];
      const auto nearest = nearestTo(level, name, stop.position);
      if (!nearest || *nearest <= reach) continue;
      warnings.push_back({level.file,
                          "/waypoints/" + std::to_string(i) + "/targetEnemies/" + std::to_string(k),
                          "warning: \"" + name + "\" stands " + metres(*nearest) + " from the stop \"" + stop.name +
                              "\", beyond the lasso's reach (" + metres(reach) +
                              "): only a hurled body or a blast can reach it"});
    }
  }
  return warnings;
}

}  // namespace Quorral::content
