// The game's archetype, layer and particle effect readers, each given the same bytes as its file.
#include "fuzz/fuzz_support.h"
#include "game/content/camera_archetype.h"
#include "game/content/character_archetype.h"
#include "game/content/enemy_archetype.h"
#include "game/content/feedback_archetype.h"
#include "game/content/hazard_archetypes.h"
#include "game/content/particle_effects.h"
#include "game/content/physics_layers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Quorral::content;
  static const PhysicsLayers layers;  // every layer unnamed
  static engine::AnimationLibrary animations;
  fuzz::withFile(data, size, [](const std::string& path) {
    engine::Problems problems;
    loadEnemyArchetype(path, problems);
    loadCharacterArchetype(path, layers, animations, problems);
    loadCameraArchetype(path, problems);
    loadPhysicsLayers(path, problems);
    loadMoverArchetype(path, problems);
    loadGunnerArchetype(path, problems);
    loadBulletArchetype(path, problems);
    loadBombArchetype(path, problems);
    loadHelicopterArchetype(path, problems);
    loadParticleEffect(path, problems);
    loadFeedbackArchetype(path, problems);
  });
  return 0;
}
