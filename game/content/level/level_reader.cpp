#include "game/content/level/level_reader.h"

#include <filesystem>

#include "game/content/data_folder.h"
#include "game/content/level/level_kinds.h"
#include "game/content/level/level_reading.h"

namespace Quorral::content {

namespace {

namespace fs = std::filesystem;

const char* const ENEMY_CONTROLLER = "animation/enemy.controller.json";

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }

// "format" and "version": false when the rest of the file must not be read.
bool readHeader(engine::DataReader& r, const std::string& file, const char* format) {
  const std::string given = r.text("format", engine::required);
  if (r.has("format") && given != format) {
    r.fail("format", "expected \"" + std::string(format) + "\" (got \"" + given + "\")");
    return false;
  }
  const int version = r.integer("version", engine::required, {1, 1000000});
  if (version > LEVEL_VERSION) {
    r.fail("version", fileName(file) + " is version " + std::to_string(version) + "; this build reads version " +
                          std::to_string(LEVEL_VERSION));
    return false;
  }
  return r.has("format") && r.has("version");
}

// Reads one section: a list of objects of one or several kinds, or one object.
void readSection(engine::DataReader& r, LevelReading& reading, std::string_view section) {
  std::vector<const LevelKind*> kinds;
  for (const LevelKind& k : levelKinds())
    if (k.section == section && k.read) kinds.push_back(&k);
  if (kinds.empty()) return;
  auto readObject = [&](engine::DataReader& object) {
    object.allowNotes();
    const LevelKind* kind = kinds.front();
    if (kinds.size() > 1 || !kind->kind.empty()) {
      std::vector<std::string> names;
      for (const LevelKind* k : kinds) names.emplace_back(k->kind);
      const std::string given = object.text("kind", names.front());
      if (engine::FieldLog* log = object.log()) log->choose(object.pointer(), "kind", names);
      kind = nullptr;
      for (const LevelKind* k : kinds)
        if (k->kind == given) kind = k;
      if (!kind) {
        std::string list;
        for (std::size_t i = 0; i < names.size(); ++i)
          list += (i ? (i + 1 == names.size() ? " or " : ", ") : "") + ("\"" + names[i] + "\"");
        object.fail("kind", "expected " + list + " (got \"" + given + "\")");
        // The rest of an object of no known kind cannot be judged.
        for (const auto& field : object.raw().items()) object.has(field.key());
        if (object.raw().contains("name") && object.raw()["name"].is_string())
          reading.skipReferencesTo(object.raw()["name"].get<std::string>());
        return;
      }
    }
    kind->read(reading, object);
  };
  if (kinds.front()->list) {
    r.array(section, [&](engine::DataReader& item, std::size_t) { readObject(item); }, section == "waypoints");
  } else if (!r.child(section, readObject) && !kinds.front()->optional) {
    // Absent: the object takes every default (its archetype included).
    static const nlohmann::json empty = nlohmann::json::object();
    engine::DataReader defaults(empty, r.file(), r.pointer() + "/" + engine::pointerKey(section), r.problems());
    defaults.logTo(r.log());
    readObject(defaults);
  }
}

std::optional<LevelDescription> readDocument(const engine::DataDocument& doc, ArchetypeShelf& archetypes,
                                             engine::Problems& problems, LevelOutline* outline) {
  const std::size_t before = problems.count();
  LevelDescription level;
  level.file = doc.file;
  level.name = fs::path(doc.file).stem().string();
  engine::DataReader r(doc, problems);
  if (outline) r.logTo(&outline->fields);
  if (!readHeader(r, doc.file, LEVEL_FORMAT)) return std::nullopt;
  level.notes = r.text("notes", "");
  level.parabolaPointsCount = r.integer("parabolaPointsCount", level.parabolaPointsCount, {0, 100});

  if (r.has("theme")) {
    const std::string name = r.text("theme", "");
    std::string why;
    level.theme = archetypes.theme(name, problems, why);
    if (!level.theme) r.fail("theme", why);
  }
  LevelReading reading{level, archetypes, problems, {}, {}};
  std::vector<std::string_view> sections;
  for (const LevelKind& k : levelKinds())
    if (std::find(sections.begin(), sections.end(), k.section) == sections.end()) sections.push_back(k.section);
  for (std::string_view section : sections) readSection(r, reading, section);
  r.finish();
  if (r.has("waypoints") && r.raw().at("waypoints").is_array()) {
    // A path that goes nowhere ends the level at its start, whatever enemies it lists.
    if (level.waypoints.size() < 2)
      problems.add(doc.file, "/waypoints",
                   "the path needs at least two waypoints (got " + std::to_string(level.waypoints.size()) + ")");
    else if (onOneSpot(level.waypoints))
      problems.add(doc.file, "/waypoints", "the path's waypoints all stand on one spot");
  }
  reading.checkReferences();

  level.enemyController = archetypes.animations().controller(dataPath(ENEMY_CONTROLLER), problems);
  if (!level.enemyController)
    problems.add(doc.file, "",
                 "its enemies cannot be animated: the controller " + dataPath(ENEMY_CONTROLLER) + " has problems");
  if (const ParticleEffects* effects = archetypes.effects(problems)) level.effects = *effects;
  if (outline) {
    // A namesake too: the problem names it, and a tool shows where it stands.
    outline->objects.resize(reading.names.size() + reading.namesakes.size());
    for (const auto& [name, named] : reading.names) outline->objects[named.order] = {name, named.category, named.object};
    for (const auto& [name, named] : reading.namesakes) outline->objects[named.order] = {name, named.category, named.object};
    outline->level = level;
  }
  if (problems.count() != before) return std::nullopt;
  return level;
}

}  // namespace

std::optional<LevelDescription> readLevel(const std::string& path, ArchetypeShelf& archetypes,
                                          engine::Problems& problems) {
  auto doc = engine::loadDataFile(path, problems);
  if (!doc) return std::nullopt;
  return readDocument(*doc, archetypes, problems, nullptr);
}

std::optional<LevelDescription> readLevelText(std::string_view text, const std::string& file,
                                              ArchetypeShelf& archetypes, engine::Problems& problems,
                                              LevelOutline* outline) {
  auto doc = engine::parseDataText(text, file, problems);
  if (!doc) return std::nullopt;
  return readDocument(*doc, archetypes, problems, outline);
}

std::optional<std::vector<std::string>> readLevelIndex(const std::string& path, engine::Problems& problems) {
  const std::size_t before = problems.count();
  auto doc = engine::loadDataFile(path, problems);
  if (!doc) return std::nullopt;
  engine::DataReader r(*doc, problems);
  if (!readHeader(r, path, LEVEL_INDEX_FORMAT)) return std::nullopt;
  r.allowNotes();
  const fs::path folder = fs::path(path).parent_path();
  std::vector<std::string> levels;
  r.array("levels", [&](engine::DataReader& item, std::size_t) {
    auto name = item.asText();
    if (!name) return;
    auto file = engine::resolveInside(folder, *name, item);
    if (!file) return;
    if (fs::path(*name).extension() != ".json") item.fail("expected a level file name ending in .json (got \"" + *name + "\")");
    else if (!fs::is_regular_file(*file)) item.fail("no level file \"" + *name + "\" in " + folder.string());
    else if (std::error_code ec; fs::equivalent(*file, path, ec)) item.fail("the index names itself, not a level file");
    else levels.push_back(file->string());
  });
  r.finish();
  if (r.has("levels") && r.raw().at("levels").is_array() && r.raw().at("levels").empty())
    r.fail("levels", "the index needs at least one level");
  if (problems.count() != before) return std::nullopt;
  return levels;
}

std::string levelsDirectory() { return dataPath("levels"); }

std::string levelPath(const std::string& nameOrFile) {
  const bool plain = nameOrFile.find('/') == std::string::npos && fs::path(nameOrFile).extension() != ".json";
  return plain ? levelsDirectory() + "/" + nameOrFile + ".json" : nameOrFile;
}

}  // namespace Quorral::content
