// ShotCues: what tells a player, from as far off as a gunner shoots, that a shot is coming and when.
// Beside the warning sign the kind shows for the last second (ShootingEnemy::EnableDangerPanel), it
//   - keeps the sign at least `signPixels` tall on screen (pixels of a 960-pixel-tall screen, in
//     proportion on others; it grows about its foot with distance, up to three times its size);
//   - fills a ring round the sign over that second: the shot comes when it closes;
//   - draws a red line from the muzzle to what the gunner aims at while the warning is up;
//   - flashes a ball of light at the muzzle when the shot goes.
// It only reads the gunner's state and its OnShot; it changes nothing of the shot.
#pragma once

#include <vector>

#include "engine/core/core.h"

namespace Quorral {

class ShootingEnemy;

class ShotCues : public engine::Component {
public:
  engine::Ref<ShootingEnemy> shooter;
  engine::Ref<engine::Node> face;                // the sign's drawing, scaled about its foot
  float faceHeight = 0.7f;                       // metres: the drawing's height at scale 1
  std::vector<engine::Ref<engine::Node>> ring;   // its segments, lit in turn
  engine::Ref<engine::Node> aimLine;             // a unit box along its z, stretched muzzle to mark
  engine::Ref<engine::Node> muzzleFlash;         // a ball of light at the muzzle
  float signPixels = 56;                         // the sign's least height on a 960-pixel-tall screen
  float aimLineWidth = 0.06f;                    // metres
  float flashSeconds = 0.09f;
  float flashSize = 0.55f;                       // metres across at its brightest

  // From 0 as the warning goes up to 1 at the shot; 0 while none is coming.
  float Progress() const;

  void start() override;
  void afterUpdate() override;

private:
  void place(engine::Node& line, const glm::vec3& from, const glm::vec3& to);
  engine::Subscription shots;
  float flashAge = -1;  // seconds since the last shot's flash; < 0 when none shows
};

}  // namespace Quorral
