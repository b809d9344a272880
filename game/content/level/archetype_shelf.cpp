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

ArchetypeShelf::ArchetypeShelf(std::string folder) : folder_(std::move(folder)) {}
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

template <class T, class Load>
const T* ArchetypeShelf::find(std::map<std::string, Entry<T>>& shelf, const std::string& name, ArchetypeKind kind,
                              engine::DataReader& at, std::string_view key, Load load) {
  auto it = shelf.find(name);
  if (it == shelf.end()) {
    Entry<T> entry;
    entry.why = refusal(name, kind);
    if (entry.why.empty() && !(entry.value = load(fileOf(name), at.problems())))
      entry.why = "archetype \"" + name + "\" has problems (" + fileOf(name) + ")";
    it = shelf.emplace(name, std::move(entry)).first;
  }
  if (!it->second.value) at.fail(key, it->second.why);
  return it->second.value ? &*it->second.value : nullptr;
}

const EnemyArchetype* ArchetypeShelf::enemy(const std::string& name, engine::DataReader& at, std::string_view key) {
  return find(enemies_, name, ArchetypeKind::Enemy, at, key, loadEnemyArchetype);
}

const CameraArchetype* ArchetypeShelf::camera(const std::string& name, engine::DataReader& at, std::string_view key) {
  return find(cameras_, name, ArchetypeKind::Camera, at, key, loadCameraArchetype);
}

const MoverArchetype* ArchetypeShelf::mover(const std::string& name, engine::DataReader& at, std::string_view key) {
  return find(movers_, name, ArchetypeKind::Mover, at, key, loadMoverArchetype);
}

const GunnerArchetype* ArchetypeShelf::gunner(const std::string& name, engine::DataReader& at, std::string_view key) {
  return find(gunners_, name, ArchetypeKind::Gunner, at, key, loadGunnerArchetype);
}

const BulletArchetype* ArchetypeShelf::bullet(const std::string& name, engine::DataReader& at, std::string_view key) {
  return find(bullets_, name, ArchetypeKind::Bullet, at, key, loadBulletArchetype);
}

const BombArchetype* ArchetypeShelf::bomb(const std::string& name, engine::DataReader& at, std::string_view key) {
  return find(bombs_, name, ArchetypeKind::Bomb, at, key, loadBombArchetype);
}

const HelicopterArchetype* ArchetypeShelf::helicopter(const std::string& name, engine::DataReader& at,
                                                      std::string_view key) {
  return find(helicopters_, name, ArchetypeKind::Helicopter, at, key, loadHelicopterArchetype);
}

const CharacterArchetype* ArchetypeShelf::character(const std::string& name, engine::DataReader& at,
                                                    std::string_view key) {
  return find(characters_, name, ArchetypeKind::Character, at, key,
              [this](const std::string& path, engine::Problems& problems) { return loadHero(path, problems); });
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
  switch (kindOf(std::filesystem::path(path).stem().string())) {
    case ArchetypeKind::Character: loadHero(path, problems); break;
    case ArchetypeKind::Camera: loadCameraArchetype(path, problems); break;
    case ArchetypeKind::Enemy: loadEnemyArchetype(path, problems); break;
    case ArchetypeKind::Mover: loadMoverArchetype(path, problems); break;
    case ArchetypeKind::Gunner: loadGunnerArchetype(path, problems); break;
    case ArchetypeKind::Bullet: loadBulletArchetype(path, problems); break;
    case ArchetypeKind::Bomb: loadBombArchetype(path, problems); break;
    case ArchetypeKind::Helicopter: loadHelicopterArchetype(path, problems); break;
  }
}

}  // namespace Quorral::content
