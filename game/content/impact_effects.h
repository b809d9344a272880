// ImpactEffects: what the eye sees of a blow (game/player/blows.h): a puff of dust where a limp body
// lands, sparks where a hurled body or prop strikes. Like the sounds it only watches the physics
// world's contacts; it changes nothing of play and draws none of the game's random numbers.
//
//   scene.createNode("Impact Effects")->addComponent<ImpactEffects>(effects.impactDust, effects.impactSparks);
#pragma once

#include "engine/core/core.h"
#include "engine/render/particle_system.h"
#include "game/player/blows.h"

namespace Quorral::content {

class ImpactEffects : public engine::Component {
public:
  static constexpr int DUST = 18;    // particles a landing raises
  static constexpr int SPARKS = 20;  // and a blow strikes

  ImpactEffects(engine::ParticleSettings dust, engine::ParticleSettings sparks)
      : dustSettings(std::move(dust)), sparkSettings(std::move(sparks)) {}

  void onAttach() override;
  void onDestroy() override;

private:
  engine::ParticleSystem* effect(const char* name, engine::ParticleSettings settings);
  engine::ParticleSettings dustSettings, sparkSettings;
  engine::Subscription contacts;
  BlowReader blows;
  engine::Ref<engine::ParticleSystem> dust, sparks;
};

}  // namespace Quorral::content
