#include "game/content/level/archetype_shelf.h"

#include <filesystem>
#include <functional>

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

const char* kindName(ArchetypeKind k) {
  switch (k) {
    case ArchetypeKind::Character: return "a character";
    case ArchetypeKind::Camera: return "a camera";
    case ArchetypeKind::Enemy: break;
  }
  return "an enemy";
}

}  // namespace

ArchetypeShelf::ArchetypeShelf(std::string folder) : folder_(std::move(folder)) {}
ArchetypeShelf::ArchetypeShelf() : ArchetypeShelf(dataPath("archetypes")) {}

ArchetypeKind ArchetypeShelf::kindOf(const std::string& name) {
  if (name == "hero") return ArchetypeKind::Character;
  if (name == "camera") return ArchetypeKind::Camera;
  return ArchetypeKind::Enemy;
}

std::optional<engine::DataDocument> ArchetypeShelf::open(const std::string& name, ArchetypeKind kind,
                                                         engine::Problems& problems, std::string& why) {
  if (!plainName(name)) {
    why = "an archetype is named by letters, digits, '-' and '_' (got \"" + name + "\")";
    return std::nullopt;
  }
  if (kindOf(name) != kind) {
    why = "\"" + name + "\" is " + kindName(kindOf(name)) + " archetype, not " + kindName(kind) + "'s";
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
  static const std::map<std::string, Loader> loaders{
      {"hero", with(loadCharacterArchetype)},   {"enemy", with(loadEnemyArchetype)},
      {"camera", with(loadCameraArchetype)},    {"walker", with(loadMoverArchetype)},
      {"chaser", with(loadMoverArchetype)},     {"gunner", with(loadGunnerArchetype)},
      {"boss", with(loadGunnerArchetype)},      {"bullet", with(loadBulletArchetype)},
      {"bomb", with(loadBombArchetype)},        {"helicopter", with(loadHelicopterArchetype)}};
  const std::string name = std::filesystem::path(path).stem().string();
  auto it = loaders.find(name);
  std::string error = it != loaders.end() ? it->second(path) : with(loadEnemyArchetype)(path);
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
  std::string error;
  if (!problems.any() && !(a.controller = controller(a.controllerPath, error)))
    problems.add(doc.file, "/character/controller", error);
  return a;
}

std::shared_ptr<const engine::Controller> ArchetypeShelf::controller(const std::string& path, std::string& error) {
  return animations_.controller(path, error);
}

}  // namespace Quorral::content
