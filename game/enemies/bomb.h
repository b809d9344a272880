// Bomb: an explosive. A contact faster than 3 world units per second from a body on one of its
// damageLayerMask layers sets it off. The blast knocks down every enemy within explodeRange (one hit on
// a boss), pushes props away, sets off the other bombs in range at once, leaves its effect playing in
// the scene and removes the bomb. A bomb goes off once: the flag is set before anything else, so a
// chain of bombs always ends, however they reach one another.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"

namespace engine {
class ParticleSystem;
}

namespace Quorral {

class Enemy;

class Bomb : public engine::Component {
public:
  // Scene settings.
  std::uint32_t damageLayerMask = 0;  // layer mask: contacts that can set it off
  float explodeRange = 0;             // world units, radius of the blast
  float explodeForce = 0;             // push at the edge of the range (bone velocity, prop impulse)
  engine::Ref<engine::ParticleSystem> particleSystem;    // the explosion effect
  engine::Ref<engine::Node> particleSystemContainer;     // holds the effect; it outlives the bomb

  // For the trace: raised once the blast is done, with every enemy it knocked down or hit.
  engine::NamedEvent<"Bomb.Exploded", const std::vector<Enemy*>&> OnExploded;

  void Activate();
  float GetMultiplyOfDistance(float distance) const { return distance / explodeRange; }
  bool Activated() const { return activated; }

  void onContactBegin(const engine::Collision& collision) override;

private:
  bool activated = false;
};

}  // namespace Quorral
