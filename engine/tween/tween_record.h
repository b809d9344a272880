// TweenRecord: the state of one tween or sequence as the manager keeps it in its pool. Game code never
// sees it; it holds a Tween handle (tween.h), which finds its record by id and knows when it is gone.
#pragma once

#include <cstdint>
#include <functional>
#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>
#include <vector>

#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace engine {

class Node;

// A pool slot and the serial of the record that took it: a reused slot has a new serial, so an old id
// simply stops matching. Serial 0 is "no tween".
struct TweenId {
  std::uint32_t slot = 0;
  std::uint64_t serial = 0;
};

enum class TweenKind : std::uint8_t {
  Move,           // world position
  LocalMove,      // local position
  MoveAxis,       // one coordinate of the world position
  Jump,           // world position along hops
  Rotate,         // world rotation
  LookAt,         // world rotation about the vertical axis toward a point
  Scale,          // local scale
  PunchScale,     // local scale, back to the start
  ShakeRotation,  // local rotation, back to the start
  Value,          // any value packed in a vec4, through a getter and a setter
  ValueQuat,      // a rotation value, packed as (x, y, z, w)
  Sequence,
};

struct SequenceItem {
  double at = 0;                // seconds from the start of one repetition
  TweenId tween;                // none for a callback
  std::function<void()> call;   // for a callback item
  bool done = false;            // reached in the current repetition
};

struct TweenRecord {
  std::uint64_t serial = 0;  // 0: the slot is free
  TweenKind kind = TweenKind::Move;
  Ease ease = Ease::OutQuad;
  bool started = false;     // start values captured
  bool paused = false;
  bool realTime = false;    // advanced by unscaled time
  bool inSequence = false;  // driven by its sequence, not by the manager
  int loops = 1;            // repetitions; -1 endless
  int loopsDone = 0;
  float duration = 0;       // seconds of one repetition
  double delayLeft = 0;     // seconds before the start
  double pos = 0;           // seconds into the current repetition

  Node* node = nullptr;             // node kinds
  const Object* target = nullptr;   // what killTweensOf() matches
  std::shared_ptr<Lifetime> targetLife;
  std::shared_ptr<Lifetime> boundLife;  // bindTo(): a second lifetime the tween depends on

  glm::vec4 from{0.0f}, to{0.0f};
  glm::quat qFrom{1, 0, 0, 0}, qTo{1, 0, 0, 0};
  glm::vec3 amount{0.0f};  // punch vector, shake strength in degrees, look-at point
  float power = 0;         // jump height of each hop
  float elasticity = 1;
  float randomness = 0;    // degrees
  int count = 1;           // hops, punch vibrato, shake extremes
  int axis = 0;
  bool fadeOut = true;
  std::uint64_t seed = 0;

  std::function<glm::vec4()> get;
  std::function<void(const glm::vec4&)> set;
  std::function<void()> onComplete;

  std::vector<SequenceItem> items;
  double lastAt = 0;  // where the last appended item starts (join places the next one there)
};

}  // namespace engine
