#include "game/content/impact_effects.h"

#include "engine/physics/physics.h"
#include "engine/render/particle_system.h"

namespace Quorral::content {

engine::ParticleSystem* ImpactEffects::effect(const char* name, engine::ParticleSettings settings) {
  settings.playOnStart = false;
  settings.rate = 0;
  return scene().createNode(name, &node())->addComponent<engine::ParticleSystem>(std::move(settings));
}

void ImpactEffects::onAttach() {
  dust = effect("Dust", dustSettings);
  sparks = effect("Sparks", sparkSettings);
  contacts = engine().system<engine::PhysicsWorld>().onContact.listen([this](const engine::Collision& c) {
    const std::optional<Blow> blow = blows.read(c, time().time);
    if (!blow) return;
    engine::ParticleSystem* fx = blow->landing ? dust.get() : sparks.get();
    if (!fx) return;
    fx->node().setPosition(blow->at);
    fx->emit(blow->landing ? DUST : SPARKS);
  });
}

void ImpactEffects::onDestroy() { contacts = {}; }

}  // namespace Quorral::content
