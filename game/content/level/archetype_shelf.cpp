#include "game/content/level/archetype_shelf.h"

#include <filesystem>
#include <functional>

#include "game/base/enemy_kinds.h"
#include "game/content/camera_archetype.h"
#include "game/content/hazard_archetypes.h"

#include "game/content/data_folder.h"
#include "game/content/feedback_archetype.h"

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

ArchetypeShelf::ArchetypeShelf(std::string folder) : folder_(std::move(folder)) {}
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

std::optional<engine::DataDocument> ArchetypeShelf::open(const std::string& name, ArchetypeKind kind,
                                                         engine::Problems& problems, std::string& why) {
  if (!plainName(name)) {
    why = "an archetype is named by letters, digits, '-' and '_' (got \"" + name + "\")";
    return std::nullopt;
  }
  if (kindOf(name) != kind) {
    why = "\"" + name + "\" is " + namesOf(kindOf(name)).what + " archetype, not " + namesOf(kind).whose;
    return std::nullopt;
  }
  const std::string path = folder_ + "/" + name + ".json";
  if (!std::filesystem::is_regular_file(path)) {
    why = "no archetype named \"" + name + "\" (" + path + " does not exist)";
    return std::nullopt;
  }
  engine::Problems own;
  auto doc = engine::loadDataFile(path, own);
  for (const auto& p : own.list()) problems.add(p);
  if (!doc) why = "archetype \"" + name + "\" cannot be read";
  return doc;
}

template <class T, class Read>
const T* ArchetypeShelf::find(std::map<std::string, Entry<T>>& shelf, const std::string& name, ArchetypeKind kind,
                              engine::Problems& problems, std::string& why, Read read) {
  auto it = shelf.find(name);
  if (it == shelf.end()) {
    Entry<T> entry;
    if (auto doc = open(name, kind, problems, entry.why)) {
      engine::Problems own;
      T value = read(*doc, own);
      for (const auto& p : own.list()) problems.add(p);
      if (own.any()) entry.why = "archetype \"" + name + "\" has problems (" + doc->file + ")";
      else entry.value = std::move(value);
    }
    it = shelf.emplace(name, std::move(entry)).first;
  }
  why = it->second.why;
  return it->second.value ? &*it->second.value : nullptr;
}

const EnemyArchetype* ArchetypeShelf::enemy(const std::string& name, engine::Problems& problems, std::string& why) {
  return find(enemies_, name, ArchetypeKind::Enemy, problems, why,
              [](const engine::DataDocument& doc, engine::Problems& own) { return readEnemyArchetype(doc, own); });
}

const CameraArchetype* ArchetypeShelf::camera(const std::string& name, engine::Problems& problems, std::string& why) {
  return find(cameras_, name, ArchetypeKind::Camera, problems, why,
              [](const engine::DataDocument& doc, engine::Problems& own) {
                engine::DataReader r(doc, own);
                CameraArchetype a = readCameraArchetype(r, CameraArchetype{});
                r.finish();
                return a;
              });
}

const MoverArchetype* ArchetypeShelf::mover(const std::string& name, engine::Problems& problems, std::string& why) {
  return find(movers_, name, ArchetypeKind::Mover, problems, why, readMoverArchetype);
}

const GunnerArchetype* ArchetypeShelf::gunner(const std::string& name, engine::Problems& problems, std::string& why) {
  return find(gunners_, name, ArchetypeKind::Gunner, problems, why, readGunnerArchetype);
}

const BulletArchetype* ArchetypeShelf::bullet(const std::string& name, engine::Problems& problems, std::string& why) {
  return find(bullets_, name, ArchetypeKind::Bullet, problems, why, readBulletArchetype);
}

const BombArchetype* ArchetypeShelf::bomb(const std::string& name, engine::Problems& problems, std::string& why) {
  return find(bombs_, name, ArchetypeKind::Bomb, problems, why, readBombArchetype);
}

const HelicopterArchetype* ArchetypeShelf::helicopter(const std::string& name, engine::Problems& problems,
                                                      std::string& why) {
  return find(helicopters_, name, ArchetypeKind::Helicopter, problems, why, readHelicopterArchetype);
}

const CharacterArchetype* ArchetypeShelf::character(const std::string& name, engine::Problems& problems,
                                                    std::string& why) {
  return find(characters_, name, ArchetypeKind::Character, problems, why,
              [this](const engine::DataDocument& doc, engine::Problems& own) { return readHero(doc, own); });
}

std::vector<std::string> ArchetypeShelf::check(const std::string& path) {
  using Loader = std::function<std::string(const std::string&)>;
  auto with = [](auto load) -> Loader {
    return [load](const std::string& file) {
      std::string error;
      return load(file, error) ? std::string() : error;
    };
  };
  static const std::map<ArchetypeKind, Loader> loaders{
      {ArchetypeKind::Character, with(loadCharacterArchetype)}, {ArchetypeKind::Camera, with(loadCameraArchetype)},
      {ArchetypeKind::Enemy, with(loadEnemyArchetype)},         {ArchetypeKind::Mover, with(loadMoverArchetype)},
      {ArchetypeKind::Gunner, with(loadGunnerArchetype)},       {ArchetypeKind::Bullet, with(loadBulletArchetype)},
      {ArchetypeKind::Bomb, with(loadBombArchetype)},           {ArchetypeKind::Helicopter, with(loadHelicopterArchetype)},
      {ArchetypeKind::Feedback, [](const std::string& file) {
         engine::Problems problems;
         loadFeedbackArchetype(file, problems);
         return problems.text();
       }}};
  const std::string error = loaders.at(kindOf(std::filesystem::path(path).stem().string()))(path);
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < error.size()) {
    std::size_t end = error.find('\n', start);
    if (end == std::string::npos) end = error.size();
    if (end > start) lines.push_back(error.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

CharacterArchetype ArchetypeShelf::readHero(const engine::DataDocument& doc, engine::Problems& problems) {
  CharacterArchetype a = readCharacterArchetype(doc, problems);
  std::string why;
  if (!problems.any() && !(a.controller = controller(a.controllerPath, problems, why)))
    problems.add(doc.file, "/character/controller", why);
  return a;
}

std::shared_ptr<const engine::Controller> ArchetypeShelf::controller(const std::string& path, engine::Problems& problems,
                                                                     std::string& why) {
  if (auto broken = brokenControllers_.find(path); broken != brokenControllers_.end()) {
    why = broken->second;
    return nullptr;
  }
  if (auto c = animations_.controller(path, problems)) return c;
  why = brokenControllers_[path] = "the controller " + path + " has problems";
  return nullptr;
}

}  // namespace Quorral::content
