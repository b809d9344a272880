// CameraController: owns the scene camera during play. Each frame it works out a wished-for pose on a
// scratch node from the character and the mode, and eases the camera toward it in real time, so the
// camera keeps its pace in slow motion.
//
//   controller->Setup(character);                       // when a level is set up
//   controller->Active(true);
//   controller->Settle();                               // the level's first view, framed at once
//   controller->LookTarget(centreNode, encounterList);  // frame the encounter (the list is shared)
//   controller->ThrowingMode(true);                     // a body swings: pull back to throwingOffset
//   controller->LookAhead();                            // follow the path again
//   controller->Finish();                               // the celebration view, placed at once
//
// The camera and the scratch node hang under the controller's node; Setup places that node on the
// character and both children at targetOffset.
#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <optional>

#include "engine/core/core.h"
#include "game/player/character.h"

namespace engine {
class Camera;
}

namespace Quorral {

// A level's offsets and speeds for the controller: data/archetypes/camera.json, overridden per level,
// is their one source.
struct CameraTuning {
  glm::vec3 aheadOffset{0};
  glm::vec3 targetOffset{0};
  glm::vec3 throwingOffset{0};
  glm::vec3 finishPositionOffset{0};
  float aheadRotationSpeed = 0;
  float targetRotationSpeed = 0;
  float moveSpeed = 0;
  bool holdWhileStill = false;
  float holdMargin = 0;
  float narrowestAspect = 0;  // given to the camera (engine::Camera::narrowestAspect)
  struct LossShake {
    float delay = 0;        // seconds of game time before it starts
    float push = 0;         // metres toward the character
    float pushSeconds = 0;
    float seconds = 0;      // of the rotation shake
    float degrees = 0;
    int vibrato = 0;
    float randomness = 0;
  } lossShake;
};

class CameraController : public engine::Component {
public:
  enum class TargetingType : std::int32_t { Ahead = 0, Target = 1, Throwing = 2, Finish = 3 };

  // Scene settings.
  engine::Ref<engine::Camera> camera;
  engine::Ref<engine::Node> tempCameraTransform;
  glm::vec3 aheadOffset{0};           // x camera right, y world up, z along the heading to the look target
  glm::vec3 targetOffset{0};          // Target mode; also the camera's local position at Setup
  glm::vec3 throwingOffset{0};        // Target mode while a body swings
  glm::vec3 finishPositionOffset{0};  // x character right, y character up, z character forward
  float aheadRotationSpeed = 0;       // per second
  float targetRotationSpeed = 0;      // per second (Target and Finish)
  float moveSpeed = 0;                // per second
  // In Target mode, while the character stands still and every living target stands inside the
  // screen less holdMargin (a share of its width and of its height) at each edge, the camera keeps
  // its pose: a kill that narrows the framing, or a swing's pull-back, does not turn the picture
  // under a player who is aiming. While a body swings it keeps its pose whatever the targets do. It
  // eases again once a target leaves that frame (no body swinging) or the character moves.
  bool holdWhileStill = false;
  float holdMargin = 0.1f;
  CameraTuning::LossShake lossShake;  // the lost level's push-in and shake (StartShake)
  bool debug = false;

  void Setup(Character* character);
  void LookAhead();
  void RemoveTarget() { LookAhead(); }
  void LookTarget(engine::Node* target, std::shared_ptr<EnemyList> targets);
  void ThrowingMode(bool value) { throwing = value; }
  void Finish();
  // Places the camera at once (no smoothing) on the pose the current mode wants: a level opens on its
  // framed view instead of gliding there from the setup offset.
  void Settle();
  void Shake();
  engine::Routine StartShake();  // the lost level's push-in with a shake; Shake() starts it here
  void Apply(const CameraTuning& tuning);

  bool Active() const { return active; }
  void Active(bool value) { active = value; }
  engine::Camera* Camera() const { return camera.get(); }

  // Read by tests, the trace and the overlay.
  TargetingType Mode() const { return targetingType; }
  bool Holding() const { return holding; }
  bool Throwing() const { return throwing; }
  engine::Node* TargetTransform() const { return targetTransform.get(); }
  const std::shared_ptr<EnemyList>& TargetsEnemies() const { return targetsEnemies; }

  void update() override;

private:
  glm::vec3 finishPosition() const;
  glm::vec3 framedPosition(const glm::vec3& lookTarget, const glm::vec3& offset) const;
  bool placeOnTargetsCentre();
  // Puts the wished-for pose on the scratch node; the mode's turn rate, or nothing to move toward.
  std::optional<float> aimScratch();
  bool holds();

  engine::Ref<Character> character;
  engine::Ref<engine::Node> targetTransform;
  TargetingType targetingType = TargetingType::Ahead;
  std::shared_ptr<EnemyList> targetsEnemies = std::make_shared<EnemyList>();
  bool throwing = false;
  bool active = false;
  bool holding = false;
  std::optional<glm::vec3> characterWas;  // the character's position in the last frame
};

// The middle of the extent of the enemies' positions (every entry counts, alive or dead); nullopt for
// a list without a present enemy. The camera and the gameplay handler frame the same point.
std::optional<glm::vec3> framingCentre(const EnemyList& enemies);

}  // namespace Quorral
