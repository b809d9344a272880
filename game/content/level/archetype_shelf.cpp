#include "game/content/level/archetype_shelf.h"

#include <filesystem>

#include "game/base/enemy_kinds.h"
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

// The reader of an enemy kind's archetypes: its family's.
ArchetypeKind archetypeOf(EnemyFamily family) {
  switch (family) {
    case EnemyFamily::Melee: return ArchetypeKind::Mover;
    case EnemyFamily::Shooting: return ArchetypeKind::Gunner;
    case EnemyFamily::Plain: break;
  }
  return ArchetypeKind::Enemy;
}

struct KindNames {
  ArchetypeKind kind;
  std::string what;   // "\"bomb\" is a bomb archetype"
  std::string whose;  // "not a walker's or chaser's"
};

// What the archetypes of a kind are called; those of the enemy kinds with fields of their own after
// the kinds ("a walker or chaser").
const KindNames& namesOf(ArchetypeKind k) {
  static const std::vector<KindNames> names = [] {
    std::vector<KindNames> n{{ArchetypeKind::Character, "a character", "a character's"},
                             {ArchetypeKind::Camera, "a camera", "a camera's"},
                             {ArchetypeKind::Enemy, "an enemy", "an enemy's"},
                             {ArchetypeKind::Bullet, "a bullet", "a bullet's"},
                             {ArchetypeKind::Bomb, "a bomb", "a bomb's"},
                             {ArchetypeKind::Helicopter, "a helicopter", "a helicopter's"},
                             {ArchetypeKind::Feedback, "the feedback", "the feedback's"}};
    for (EnemyFamily family : {EnemyFamily::Melee, EnemyFamily::Shooting}) {
      KindNames kinds{archetypeOf(family), "", ""};
      for (const auto& e : enemyKinds()) {
        if (e.family != family) continue;
        const char* joint = kinds.what.empty() ? "a " : " or ";
        kinds.what += joint + std::string(e.word);
        kinds.whose += joint + std::string(e.word) + "'s";
      }
      n.push_back(kinds);
    }
    return n;
  }();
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
               Shelf<HelicopterArchetype>{ArchetypeKind::Helicopter, loadHelicopterArchetype, {}},
               Shelf<FeedbackArchetype>{ArchetypeKind::Feedback, loadFeedbackArchetype, {}}} {}

std::shared_ptr<const Theme> ArchetypeShelf::theme(const std::string& name, engine::Problems& problems, std::string& why) {
  auto [it, fresh] = themes_.try_emplace(name);
  Entry<std::shared_ptr<const Theme>>& entry = it->second;
  if (fresh) {
    const std::string path = themesDirectory() + "/" + name + ".json";
    if (!plainName(name)) {
      entry.why = "a theme is named by letters, digits, '-' and '_' (got \"" + name + "\")";
    } else if (!std::filesystem::is_regular_file(path)) {
      entry.why = "no theme named \"" + name + "\" (" + path + " does not exist)";
    } else if (auto theme = readTheme(path, problems)) {
      entry.value = std::make_shared<const Theme>(std::move(*theme));
    } else {
      entry.why = "theme \"" + name + "\" has problems";
    }
  }
  if (!entry.value) why = entry.why;
  return entry.value ? *entry.value : nullptr;
}
ArchetypeShelf::ArchetypeShelf() : ArchetypeShelf(dataPath("archetypes")) {}

ArchetypeKind ArchetypeShelf::kindOf(const std::string& name) {
  static const auto byWord = [] {
    std::map<std::string, ArchetypeKind, std::less<>> words{
        {"hero", ArchetypeKind::Character}, {"camera", ArchetypeKind::Camera},
        {"bullet", ArchetypeKind::Bullet},  {"bomb", ArchetypeKind::Bomb},
        {"helicopter", ArchetypeKind::Helicopter}, {"feedback", ArchetypeKind::Feedback}};
    for (const auto& e : enemyKinds()) words.emplace(std::string(e.word), archetypeOf(e.family));
    return words;
  }();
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
