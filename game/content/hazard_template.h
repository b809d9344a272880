// Hazard templates: the bullet a gunner fires, the bomb, and the helicopter of a scripted encounter,
// built procedurally from their archetypes.
//
//   enemy->bulletPrefab = bulletTemplate(bulletArchetype);       // copied at each shot
//   Bomb* bomb = buildBomb(scene, levelNode, "Bomb 1", bombArchetype);
//   HelicopterAction* heli = buildHelicopter(scene, levelNode, "Helicopter", heliArchetype);
#pragma once

#include <string>

#include "engine/core/scene.h"
#include "engine/core/template.h"
#include "game/content/hazard_archetypes.h"
#include "game/content/particle_effects.h"
#include "game/enemies/bomb.h"
#include "game/enemies/helicopter_action.h"

namespace Quorral::content {

// A glowing slug on the bullet layer with a short bright trail, so that it reads in flight.
engine::NodeTemplate bulletTemplate(const BulletArchetype& archetype);

// A black round bomb with a fuse and a spark, standing on the parent's origin; its explosion effect
// (flash, shock ring, fireball, debris: the effects' bomb_*, the flash's size and the ring's speed
// scaled by the explode range) waits in its child "Explosion".
Bomb* buildBomb(engine::Scene& scene, engine::Node* parent, const std::string& name, const BombArchetype& archetype,
                const ParticleEffects& effects);

// A helicopter body with turning rotors; the action on its root flies it once a waypoint enables it.
HelicopterAction* buildHelicopter(engine::Scene& scene, engine::Node* parent, const std::string& name,
                                  const HelicopterArchetype& archetype);

}  // namespace Quorral::content
