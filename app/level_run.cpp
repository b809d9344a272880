#include "app/level_run.h"

#include <algorithm>
#include <cstdio>
#include <set>

#include "app/exit_status.h"
#include "engine/audio/sound.h"
#include "engine/physics/physics.h"
#include "engine/render/camera.h"
#include "engine/ui/ui.h"
#include "game/content/data_folder.h"
#include "game/content/game_scene.h"
#include "game/content/level/level_reader.h"
#include "game/content/level/level_template.h"
#include "game/content/level/level_warnings.h"
#include "game/content/particle_effects.h"
#include "game/content/sound_files.h"
#include "game/player/character.h"

namespace app {

namespace fs = std::filesystem;
using namespace Quorral::content;

namespace {

constexpr double LOOK_EVERY = 0.25;  // seconds between looks at the watched file
const char* const PROBLEMS_NODE = "Level Problems";
constexpr float LINE = 34;  // canvas units a line of the problems panel takes
constexpr std::size_t PANEL_LINES = 12;             // problems the panel shows; a count tells the rest
constexpr std::size_t PANEL_LINE_CHARACTERS = 120;  // a longer line is cut (a key can be a megabyte long)

fs::file_time_type stampOf(const std::string& path) {
  std::error_code ec;
  auto t = fs::last_write_time(path, ec);
  return ec ? fs::file_time_type{} : t;
}

// Switches the character on once it has started (its own start locks the lasso), without play.
class CharacterStarter : public engine::Component {
public:
  engine::Ref<Quorral::Character> character;
  void start() override {
    if (!character) return;
    character->Setup(engine::Camera::main(scene()));
    character->Enable(true);
  }
};

}  // namespace

std::string LevelRun::layersPath() { return dataPath("physics_layers.json"); }

std::string LevelRun::feedbackPath() { return dataPath("archetypes/feedback.json"); }

LevelRun::Loaded LevelRun::load(std::vector<std::string> paths, engine::Problems& problems) {
  const Loaded begun = begin(std::move(paths), problems);
  if (begun != Loaded::Read) return begun;
  for (std::size_t i = 0; i < paths_.size(); ++i) readLevel(i);
  return finish(problems);
}

LevelRun::Loaded LevelRun::begin(std::vector<std::string> paths, engine::Problems& problems) {
  paths_ = std::move(paths);
  layers_ = loadPhysicsLayers(layersPath(), problems);
  if (!layers_) return Loaded::BrokenLayers;
  startReading();
  return Loaded::Read;
}

void LevelRun::readLevel(std::size_t index) {
  if (auto level = Quorral::content::readLevel(paths_[index], reading_->archetypes, reading_->found))
    reading_->levels.push_back(std::make_shared<const LevelDescription>(std::move(*level)));
}

LevelRun::Loaded LevelRun::finish(engine::Problems& problems) {
  return endReading(problems) ? Loaded::Read : Loaded::BrokenLevels;
}

void LevelRun::startReading() {
  stamps_.clear();
  for (const auto& path : paths_) stamps_.push_back(stampOf(path));
  reading_.emplace();
}

// All or nothing: one broken file keeps every level as it was.
bool LevelRun::endReading(engine::Problems& found) {
  std::optional<FeedbackArchetype> feedback = loadFeedbackArchetype(feedbackPath(), reading_->found);
  found = std::move(reading_->found);
  Levels levels = std::move(reading_->levels);
  reading_.reset();
  if (found.any()) return false;
  if (levels.empty()) {
    found.add("", "", "no level to play");
    return false;
  }
  levels_ = std::move(levels);
  feedback_ = *feedback;
  return true;
}

bool LevelRun::read(engine::Problems& found) {
  startReading();
  for (std::size_t i = 0; i < paths_.size(); ++i) readLevel(i);
  return endReading(found);
}

void LevelRun::registerScene(engine::Engine& engine, int buildIndex, std::function<void(engine::Scene&)> alsoBuild) {
  buildIndex_ = buildIndex;
  alsoBuild_ = std::move(alsoBuild);
  engine.registerScene(buildIndex, [layers = *layers_, levels = levels_, feedback = feedback_, mode = mode_,
                                    also = alsoBuild_](engine::Scene& scene) {
    applyPhysicsLayers(layers, scene.engine().system<engine::PhysicsWorld>());
    if (mode == Mode::Sandbox) {
      addGameSounds(scene);
      addGameFeedback(scene, feedback.feedback);
      const LevelDescription& level = *levels.front();
      buildLevelView(scene, level);
      engine::Node* root = levelTemplate(levels.front()).instantiate(scene);
      auto* starter = scene.createNode("CharacterStarter")->addComponent<CharacterStarter>();
      engine::Node* hero = root->findDescendant(level.character.name);
      starter->character = hero ? hero->getComponent<Quorral::Character>() : nullptr;
    } else {
      std::vector<engine::NodeTemplate> templates;
      for (const auto& level : levels) templates.push_back(levelTemplate(level));
      GameSceneSettings settings;
      settings.timing = feedback.timing;
      settings.feedback = feedback.feedback;
      settings.debug = mode == Mode::OneLevel;
      settings.fireworks = levels.front()->effects.fireworks;
      settings.dust = levels.front()->effects.impactDust;
      settings.sparks = levels.front()->effects.impactSparks;
      buildGameScene(scene, std::move(templates), settings);
    }
    if (also) also(scene);
  });
}

void LevelRun::poll(engine::Engine& engine) {
  const double now = engine.time().unscaledTime;
  if (now < nextLook_) return;
  nextLook_ = now + LOOK_EVERY;
  bool changed = false;
  for (std::size_t i = 0; i < paths_.size(); ++i) changed = changed || stampOf(paths_[i]) != stamps_[i];
  if (!changed) return;
  engine::Problems problems;
  if (!read(problems)) {
    std::fprintf(stderr, "%s\n", problems.text().c_str());
    showProblems(engine, problems);
    return;
  }
  for (const auto& path : paths_) std::fprintf(stderr, "quorral: %s reloaded\n", path.c_str());
  registerScene(engine, buildIndex_, alsoBuild_);
  engine.loadScene(buildIndex_);
}

namespace {

// The panel's text: the first problems, each cut to what a line of the panel holds, and a count of
// the rest.
std::string panelText(const engine::Problems& problems) {
  std::string shown = "The level has problems; the last good one keeps running.";
  std::size_t listed = 0;
  for (const engine::Problem& p : problems.list()) {
    if (p.unlisted > 0) continue;
    if (listed == PANEL_LINES) break;
    ++listed;
    std::string line = p.text();
    if (line.size() > PANEL_LINE_CHARACTERS) line = line.substr(0, PANEL_LINE_CHARACTERS - 3) + "...";
    shown += "\n" + line;
  }
  if (problems.count() > listed)
    shown += "\n... and " + std::to_string(problems.count() - listed) + " more; the terminal lists up to " +
             std::to_string(engine::kMaxProblemsListed) + " a file";
  return shown;
}

}  // namespace

// A panel over the top of the screen; it goes with the scene, so the next good load clears it.
void LevelRun::showProblems(engine::Engine& engine, const engine::Problems& problems) {
  engine::Scene& scene = engine.scene();
  if (engine::Node* old = scene.find(PROBLEMS_NODE)) scene.destroy(old);
  engine::CanvasSettings settings;
  settings.sortOrder = 2000;
  engine::Canvas* canvas = engine::createCanvas(scene, PROBLEMS_NODE, settings);
  const std::string shown = panelText(problems);
  const float lines = static_cast<float>(std::count(shown.begin(), shown.end(), '\n') + 1);
  auto* panel = engine::createUiNode(canvas->node(), "Panel",
                                     {.anchorMin = {0, 1}, .anchorMax = {1, 1}, .pivot = {0.5f, 1},
                                      .anchoredPosition = {0, -20}, .sizeDelta = {-40, 40 + lines * LINE}});
  panel->node().addComponent<engine::Image>(engine.system<engine::UiSystem>().sprites().panel,
                                            glm::vec4(0.45f, 0.05f, 0.05f, 0.85f));
  auto* body = engine::createUiNode(panel->node(), "Text", {.anchorMin = {0, 0}, .anchorMax = {1, 1},
                                                            .sizeDelta = {-40, -40}});
  auto* text = body->node().addComponent<engine::Text>(shown, LINE / 1.2f, engine::TextAlign::TopLeft);
  text->shrinkToFit = true;
  text->color = glm::vec4(1);
}

int runCheck(const std::vector<std::string>& given, std::FILE* out) {
  std::vector<std::string> paths = given.empty() ? std::vector<std::string>{levelsDirectory(), themesDirectory(), soundsDirectory()} : given;
  std::vector<std::string> lines, warnings;
  std::size_t found = 0;  // problems, with those counted on an "N more" line
  ArchetypeShelf archetypes;
  int levels = 0, archetypeFiles = 0, effectFiles = 0, themes = 0, sounds = 0;
  std::set<fs::path> levelsChecked;  // a level named by an index and found in a folder is checked once
  auto checkLevel = [&](const fs::path& file, engine::Problems& problems) {
    std::error_code ec;
    const fs::path real = fs::weakly_canonical(file, ec);
    if (!levelsChecked.insert(ec ? file : real).second) return;
    ++levels;
    if (auto level = readLevel(file.string(), archetypes, problems)) {
      checkLevelBuild(*level, problems);
      for (const auto& w : levelWarnings(*level)) warnings.push_back(w.text());
    }
  };
  auto checkFile = [&](const fs::path& file) {
    engine::Problems problems;
    if (file.filename() == "index.json") {
      // An index is as sound as the levels it names.
      if (auto listed = readLevelIndex(file.string(), problems))
        for (const auto& level : *listed) checkLevel(level, problems);
    } else if (file.parent_path().filename() == "archetypes") {
      ++archetypeFiles;
      archetypes.check(file.string(), problems);
    } else if (file.parent_path().filename() == "effects") {
      ++effectFiles;
      loadParticleEffect(file.string(), problems);
    } else if (file.parent_path().filename() == "themes") {
      ++themes;
      readTheme(file.string(), problems);
    } else if (file.parent_path().filename() == "sounds") {
      ++sounds;
      engine::loadSoundFile(file.string(), problems);
    } else {
      checkLevel(file, problems);
    }
    for (const auto& p : problems.list()) lines.push_back(p.text());
    found += problems.count();
  };
  for (const std::string& p : paths) {
    std::error_code ec;
    if (fs::is_directory(p, ec)) {
      std::vector<fs::path> files;
      for (const auto& entry : fs::directory_iterator(p, ec))
        if (entry.path().extension() == ".json" && entry.is_regular_file()) files.push_back(entry.path());
      std::sort(files.begin(), files.end());
      for (const auto& f : files) checkFile(f);
    } else if (fs::is_regular_file(p, ec)) {
      checkFile(p);
    } else {
      lines.push_back(p + ": no such file or folder");
      ++found;
    }
  }
  for (const auto& line : lines) std::fprintf(out, "%s\n", line.c_str());
  for (const auto& line : warnings) std::fprintf(out, "%s\n", line.c_str());
  auto count = [](std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
  };
  std::string summary = count(levels, "level", "levels") + ", ";
  if (archetypeFiles > 0) summary += count(archetypeFiles, "archetype", "archetypes") + ", ";
  if (effectFiles > 0) summary += count(effectFiles, "effect", "effects") + ", ";
  if (themes > 0) summary += count(themes, "theme", "themes") + ", ";
  if (sounds > 0) summary += count(sounds, "sound", "sounds") + ", ";
  summary += count(found, "problem", "problems");
  if (!warnings.empty()) summary += ", " + count(warnings.size(), "warning", "warnings");
  std::fprintf(out, "%s\n", summary.c_str());
  return lines.empty() ? EXIT_DONE : EXIT_REFUSED;
}

}  // namespace app
