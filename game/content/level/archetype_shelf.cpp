#include "game/content/level/archetype_shelf.h"

#include <filesystem>

#include "game/content/camera_archetype.h"
#include "game/content/hazard_archetypes.h"

#include "game/content/data_folder.h"

namespace Quorral::content {

namespace {

bool plainName(const std::string& name) {
  if (name.empty()) return false;
  for (char c : name)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

struct KindNames {
  ArchetypeKind kind;
  const char* what;   // "\"bomb\" is a bomb archetype"
  const char* whose;  // "not a walker's or chaser's"
};

const KindNames& namesOf(ArchetypeKind k) {
  static const KindNames names[] = {{ArchetypeKind::Character, "a character", "a character's"},
                                    {ArchetypeKind::Camera, "a camera", "a camera's"},
                                    {ArchetypeKind::Enemy, "an enemy", "an enemy's"},
                                    {ArchetypeKind::Mover, "a walker or chaser", "a walker's or chaser's"},
                                    {ArchetypeKind::Gunner, "a gunner or boss", "a gunner's or boss's"},
                                    {ArchetypeKind::Bullet, "a bullet", "a bullet's"},
                                    {ArchetypeKind::Bomb, "a bomb", "a bomb's"},
                                    {ArchetypeKind::Helicopter, "a helicopter", "a helicopter's"}};
  for (const auto& n : names)
    if (n.kind == k) return n;
  return names[2];
}


}  // namespace

ArchetypeShelf::ArchetypeShelf(std::string folder)
    : folder_(std::move(folder)),
      shelves_{Shelf<EnemyArchetype>{ArchetypeKind::Enemy, loadEnemyArchetype, {}},
               Shelf<CharacterArchetype>{ArchetypeKind::Character,
                                         [this](const std::string& path, engine::Problems& problems) {
                                           return loadHero(path, problems);
                                         },
                                         {}},
               Shelf<CameraArchetype>{ArchetypeKind::Camera, loadCameraArchetype, {}},
               Shelf<MoverArchetype>{ArchetypeKind::Mover, loadMoverArchetype, {}},
               Shelf<GunnerArchetype>{ArchetypeKind::Gunner, loadGunnerArchetype, {}},
               Shelf<BulletArchetype>{ArchetypeKind::Bullet, loadBulletArchetype, {}},
               Shelf<BombArchetype>{ArchetypeKind::Bomb, loadBombArchetype, {}},
               Shelf<HelicopterArchetype>{ArchetypeKind::Helicopter, loadHelicopterArchetype, {}}} {}
ArchetypeShelf::ArchetypeShelf() : ArchetypeShelf(dataPath("archetypes")) {}

ArchetypeKind ArchetypeShelf::kindOf(const std::string& name) {
  static const std::map<std::string, ArchetypeKind, std::less<>> byWord{
      {"hero", ArchetypeKind::Character}, {"camera", ArchetypeKind::Camera},   {"walker", ArchetypeKind::Mover},
      {"chaser", ArchetypeKind::Mover},   {"gunner", ArchetypeKind::Gunner},   {"boss", ArchetypeKind::Gunner},
      {"bullet", ArchetypeKind::Bullet},  {"bomb", ArchetypeKind::Bomb},       {"helicopter", ArchetypeKind::Helicopter}};
  auto it = byWord.find(std::string_view(name).substr(0, name.find_first_of("_-")));
  return it == byWord.end() ? ArchetypeKind::Enemy : it->second;
}

std::string ArchetypeShelf::fileOf(const std::string& name) const { return folder_ + "/" + name + ".json"; }

std::string ArchetypeShelf::refusal(const std::string& name, ArchetypeKind kind) const {
  if (!plainName(name)) return "an archetype is named by letters, digits, '-' and '_' (got \"" + name + "\")";
  if (kindOf(name) != kind)
    return "\"" + name + "\" is " + namesOf(kindOf(name)).what + " archetype, not " + namesOf(kind).whose;
  if (!std::filesystem::is_regular_file(fileOf(name)))
    return "no archetype named \"" + name + "\" (" + fileOf(name) + " does not exist)";
  return {};
}

std::optional<CharacterArchetype> ArchetypeShelf::loadHero(const std::string& path, engine::Problems& problems) {
  const PhysicsLayers* world = layers(problems);
  if (!world) return std::nullopt;
  return loadCharacterArchetype(path, *world, animations_, problems);
}

const PhysicsLayers* ArchetypeShelf::layers(engine::Problems& problems) {
  if (!layers_) layers_ = loadPhysicsLayers(dataPath("physics_layers.json"), problems);
  return *layers_ ? &**layers_ : nullptr;
}

const ParticleEffects* ArchetypeShelf::effects(engine::Problems& problems) {
  if (!effects_) effects_ = loadParticleEffects(dataPath("effects"), problems);
  return *effects_ ? &**effects_ : nullptr;
}

void ArchetypeShelf::check(const std::string& path, engine::Problems& problems) {
  const ArchetypeKind kind = kindOf(std::filesystem::path(path).stem().string());
  std::apply([&](auto&... shelf) { ((shelf.kind == kind && shelf.load(path, problems)), ...); }, shelves_);
}

}  // namespace Quorral::content
