// Clip: keyframed bone motion. Rotation tracks turn a bone away from its rest rotation; position tracks
// (the root or hip bone) move it away from its rest position. Keys are joined by a smooth curve through
// every key (Catmull-Rom), so a handful of keys gives fluid motion. A looping clip wraps; a clip that
// does not loop holds its last pose.
#pragma once

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <string>
#include <vector>

namespace engine {

struct Clip {
  struct RotationTrack {
    std::string bone;
    std::vector<float> times;       // seconds, increasing, the first at 0
    std::vector<glm::quat> values;  // relative to the bone's rest rotation
  };
  struct PositionTrack {
    std::string bone;
    std::vector<float> times;       // seconds, increasing, the first at 0
    std::vector<glm::vec3> values;  // world units added to the bone's rest position
  };

  std::string name;
  float length = 1.0f;  // seconds
  bool loop = false;
  std::vector<RotationTrack> rotations;
  std::vector<PositionTrack> positions;

  // Seconds into the clip for a state that has played `seconds`: wrapped or held at the end.
  float localTime(float seconds) const;
  glm::quat sample(const RotationTrack& track, float localSeconds) const;
  glm::vec3 sample(const PositionTrack& track, float localSeconds) const;

  // Makes neighbouring rotation keys take the short way round; loaders call it once.
  void prepare();
};

}  // namespace engine
