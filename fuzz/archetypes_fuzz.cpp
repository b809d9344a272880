// The game's archetype and layer readers, each given the same bytes as its file.
#include "fuzz/fuzz_support.h"
#include "game/content/camera_archetype.h"
#include "game/content/character_archetype.h"
#include "game/content/enemy_archetype.h"
#include "game/content/feedback_archetype.h"
#include "game/content/hazard_archetypes.h"
#include "game/content/physics_layers.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace Quorral::content;
  fuzz::withFile(data, size, [](const std::string& path) {
    std::string error;
    loadEnemyArchetype(path, error);
    loadCharacterArchetype(path, error);
    loadCameraArchetype(path, error);
    loadPhysicsLayers(path, error);
    loadMoverArchetype(path, error);
    loadGunnerArchetype(path, error);
    loadBulletArchetype(path, error);
    loadBombArchetype(path, error);
    loadHelicopterArchetype(path, error);
    engine::Problems problems;
    loadFeedbackArchetype(path, problems);
  });
  return 0;
}
