// quorral edit, headless and scripted: each edit changes only its own lines of the saved file, which
// passes the check; undo gives the file back byte for byte; shipped levels open and save unchanged;
// the level's developer keys never fire while editing; a play-test comes back with the edits intact.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/editor/edit_run.h"
#include "game/content/level/level_reader.h"
#include "tests/engine/store/temp_folder.h"

namespace {

namespace fs = std::filesystem;
using nlohmann::json;

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l);) lines.push_back(l);
  return lines;
}

// The lines of `a` that `b` lacks (each line counted as often as it stands).
std::vector<std::string> minus(std::vector<std::string> a, std::vector<std::string> b) {
  std::vector<std::string> out;
  for (const auto& line : a) {
    auto it = std::find(b.begin(), b.end(), line);
    if (it == b.end()) out.push_back(line);
    else b.erase(it);
  }
  return out;
}

class EditorScript : public store_test::TempFolder {
protected:
  struct Run {
    int status = -1;
    std::vector<json> trace;
    std::string saved;
    std::vector<json> named(const std::string& event) const {
      std::vector<json> out;
      for (const auto& e : trace)
        if (e.value("event", "") == event) out.push_back(e);
      return out;
    }
  };

  std::string copyOf(const std::string& level) {
    const fs::path to = dir / (level + ".json");
    fs::copy_file(Quorral::content::levelPath(level), to);
    return to.string();
  }

  Run edit(const std::string& file, const std::vector<std::string>& script, bool fresh = false, int width = 1280,
           int height = 800) {
    std::string lines;
    for (const auto& l : script) lines += l + "\n";
    write(dir / "script.jsonl", lines);
    app::Options o;
    o.edit = true;
    o.editNew = fresh;
    o.editFile = file;
    o.headless = true;
    o.inputPath = (dir / "script.jsonl").string();
    o.tracePath = (dir / "trace.jsonl").string();
    o.windowWidth = width;
    o.windowHeight = height;
    Run r;
    r.status = app::runEditor(o);
    std::ifstream in(o.tracePath);
    for (std::string l; std::getline(in, l);) r.trace.push_back(json::parse(l));
    r.saved = fs::exists(file) ? read(file) : "";
    return r;
  }

  static std::string problemsOf(const std::string& file) {
    Quorral::content::ArchetypeShelf archetypes;
    engine::Problems problems;
    Quorral::content::readLevel(file, archetypes, problems);
    return problems.text();
  }
};

TEST_F(EditorScript, EveryShippedLevelOpensAndSavesByteForByte) {
  for (const auto& entry : fs::directory_iterator(Quorral::content::levelsDirectory())) {
    const std::string level = entry.path().stem().string();
    if (entry.path().extension() != ".json" || level == "index") continue;
    SCOPED_TRACE(level);
    const std::string file = copyOf(level);
    const Run r = edit(file, {R"({"frame": 2, "key": "Ctrl+S"})"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.saved, read(entry.path()));
    ASSERT_EQ(r.named("Editor.Saved").size(), 1u);
    EXPECT_EQ(r.named("Editor.Saved")[0]["problems"], 0);
  }
}

struct EditCase {
  const char* what;
  std::vector<std::string> script;
  std::string changedObject;  // the only object whose lines may change
  std::string field;          // Editor.Changed names it and this field
  std::function<void(const json& saved)> check;
  std::string text = "";  // held by the saved file as it stands, where the order of keys matters
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

class EditorEdit : public EditorScript, public testing::WithParamInterface<EditCase> {};

TEST_P(EditorEdit, ChangesOnlyItsOwnLinesAndTheFilePassesTheCheck) {
  const EditCase& c = GetParam();
  const std::string file = copyOf("level_02");
  const std::string before = read(file);
  std::vector<std::string> script = c.script;
  script.push_back(R"({"frame": 40, "key": "Ctrl+S"})");
  const Run r = edit(file, script);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(problemsOf(file), "");
  // Changed lines: the object's own; a line before a new one only gains its comma.
  const std::vector<std::string> gone = minus(linesOf(before), linesOf(r.saved)),
                                 added = minus(linesOf(r.saved), linesOf(before));
  ASSERT_FALSE(added.empty());
  for (const auto& line : added) {
    const bool commaOnly = std::find(gone.begin(), gone.end(), line.substr(0, line.size() - 1)) != gone.end();
    EXPECT_TRUE(line.find("\"" + c.changedObject + "\"") != std::string::npos || commaOnly) << line;
  }
  for (const auto& line : gone) EXPECT_TRUE(line.find("\"" + c.changedObject + "\"") != std::string::npos ||
                                            std::find(added.begin(), added.end(), line + ",") != added.end())
      << line;
  const auto changes = r.named("Editor.Changed");
  ASSERT_FALSE(changes.empty());
  EXPECT_TRUE(std::any_of(changes.begin(), changes.end(),
                          [&](const json& e) { return e["object"] == c.changedObject && e["field"] == c.field; }))
      << r.trace.size();
  c.check(json::parse(r.saved));
  EXPECT_NE(r.saved.find(c.text), std::string::npos) << r.saved;
}

json named(const json& list, const std::string& name) {
  for (const auto& o : list)
    if (o.value("name", "") == name) return o;
  return nullptr;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, EditorEdit,
    testing::Values(
        EditCase{"a drag moves an enemy on the grid",
                 {R"({"frame": 5, "down_at": "Enemy 1"})", R"({"frame": 6, "move": [0.45, 0.6]})",
                  R"({"frame": 8, "move": [0.42, 0.62]})", R"({"frame": 10, "up": [0.42, 0.62]})"},
                 "Enemy 1", "position",
                 [](const json& l) {
                   const json p = named(l["enemies"], "Enemy 1")["position"];
                   EXPECT_NE(p, json({-2, 0, -6.5}));
                   for (const auto& v : p) EXPECT_EQ(v.get<double>() * 2, std::round(v.get<double>() * 2)) << p;
                 }},
        EditCase{"a gunner from the palette, placed in the view",
                 {R"({"frame": 3, "down_at": "Palette/Gunner"})", R"({"frame": 4, "up_at": "Palette/Gunner"})",
                  R"({"frame": 6, "down": [0.55, 0.45]})", R"({"frame": 7, "up": [0.55, 0.45]})"},
                 "Gunner 1", "",
                 [](const json& l) { EXPECT_EQ(named(l["enemies"], "Gunner 1")["kind"], "gunner"); }},
        EditCase{"a stop's targets picked by clicking",
                 {R"({"frame": 3, "down_at": "Start"})", R"({"frame": 4, "up_at": "Start"})", R"({"frame": 6, "key": "T"})",
                  R"({"frame": 8, "down_at": "Enemy 3"})", R"({"frame": 9, "up_at": "Enemy 3"})"},
                 "Start", "targetEnemies",
                 [](const json& l) {
                   EXPECT_EQ(l["waypoints"][0]["targetEnemies"], json({"Enemy 1", "Enemy 2", "Enemy 3"}));
                 }},
        EditCase{"a turn of R",
                 {R"({"frame": 3, "down_at": "Enemy 2"})", R"({"frame": 4, "up_at": "Enemy 2"})", R"({"frame": 6, "key": "R"})",
                  R"({"frame": 7, "key": "Shift+R"})", R"({"frame": 8, "key": "Shift+R"})"},
                 "Enemy 2", "yaw", [](const json& l) { EXPECT_EQ(named(l["enemies"], "Enemy 2")["yaw"], -15); }},
        EditCase{"a field given for the first time goes where the format reads it, not after the notes",
                 {R"({"frame": 3, "down_at": "Chaser 1"})", R"({"frame": 4, "up_at": "Chaser 1"})", R"({"frame": 6, "key": "R"})"},
                 "Chaser 1", "yaw",
                 [](const json& l) { EXPECT_EQ(named(l["enemies"], "Chaser 1")["yaw"], 15); },
                 R"({"name": "Chaser 1", "kind": "chaser", "position": [-3, 0, -34], "yaw": 15, "movementType": "Walking", )"},
        EditCase{"a copy stands beside its original",
                 {R"({"frame": 3, "down_at": "Crate 1"})", R"({"frame": 4, "up_at": "Crate 1"})",
                  R"({"frame": 6, "key": "Ctrl+D"})"},
                 "Crate 5", "",
                 [](const json& l) {
                   EXPECT_EQ(l["props"][2]["name"], "Crate 5");
                   EXPECT_EQ(l["props"][2]["position"], json({4, 0, -1}));
                 }},
        EditCase{"an archetype's field typed into the properties: an override",
                 {R"({"frame": 3, "down_at": "Enemy 2"})", R"({"frame": 4, "up_at": "Enemy 2"})",
                  R"({"frame": 6, "down_at": "Properties//enemies/1/mass"})", R"({"frame": 7, "up_at": "Properties//enemies/1/mass"})",
                  R"({"frame": 8, "down_at": "Properties//enemies/1/mass"})", R"({"frame": 9, "up_at": "Properties//enemies/1/mass"})",
                  R"({"frame": 11, "text": "85"})", R"({"frame": 12, "key": "Enter"})"},
                 "Enemy 2", "mass", [](const json& l) { EXPECT_EQ(named(l["enemies"], "Enemy 2")["mass"], 85); }},
        EditCase{"a waypoint inserted between two",
                 {R"({"frame": 3, "down_at": "Stop 1"})", R"({"frame": 4, "up_at": "Stop 1"})",
                  R"({"frame": 6, "key": "Insert"})"},
                 "Waypoint 1", "",
                 [](const json& l) {
                   EXPECT_EQ(l["waypoints"][4]["name"], "Waypoint 1");
                   EXPECT_EQ(l["waypoints"][4]["position"], json({0, 0, -18.5}));
                   EXPECT_EQ(l["waypoints"][5]["name"], "Second Yard");
                 }}),
    [](const testing::TestParamInfo<EditCase>& info) { return "case" + std::to_string(info.index); });

// In a phone-shaped window the panels are tabs under the view: selecting an object brings its
// properties up, so a field is typed into as in a wide window.
TEST_F(EditorScript, InANarrowWindowASelectionShowsItsPropertiesTab) {
  const std::string file = copyOf("level_02");
  const Run r = edit(file,
                     {R"({"frame": 3, "down_at": "Enemy 2"})", R"({"frame": 4, "up_at": "Enemy 2"})",
                      R"({"frame": 6, "down_at": "Properties//enemies/1/mass"})", R"({"frame": 7, "up_at": "Properties//enemies/1/mass"})",
                      R"({"frame": 8, "down_at": "Properties//enemies/1/mass"})", R"({"frame": 9, "up_at": "Properties//enemies/1/mass"})",
                      R"({"frame": 11, "text": "85"})", R"({"frame": 12, "key": "Enter"})", R"({"frame": 14, "key": "Ctrl+S"})"},
                     false, 390, 844);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(json::parse(r.saved)["enemies"][1]["mass"], 85);
}

TEST_F(EditorScript, ADeleteUndoneGivesTheFileBackByteForByte) {
  const std::string file = copyOf("level_02");
  const std::string before = read(file);
  const Run r = edit(file, {R"({"frame": 3, "down_at": "Enemy 2"})", R"({"frame": 4, "up_at": "Enemy 2"})",
                            R"({"frame": 6, "key": "Delete"})", R"({"frame": 8, "key": "Ctrl+Z"})",
                            R"({"frame": 10, "key": "Ctrl+S"})"});
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(r.saved, before);
  // The delete took the enemy out of the stop that named it, in the same step.
  const auto changes = r.named("Editor.Changed");
  ASSERT_EQ(changes.size(), 2u);
  EXPECT_EQ(changes[0]["object"], "Start");
  EXPECT_EQ(changes[0]["new"], json({"Enemy 1"}));
  EXPECT_EQ(changes[1]["object"], "Enemy 2");
  EXPECT_TRUE(changes[1]["new"].is_null());
  ASSERT_EQ(r.named("Editor.Undone").size(), 1u);
  EXPECT_EQ(r.named("Editor.Undone")[0]["edit"], "delete Enemy 2");
  EXPECT_EQ(r.named("Editor.Selected")[0]["object"], "Enemy 2");
}

TEST_F(EditorScript, TheLevelsDeveloperKeysNeverFireWhileEditing) {
  const std::string file = copyOf("level_02");
  const std::string before = read(file);
  const Run r = edit(file, {R"({"frame": 3, "key": "Space"})", R"({"frame": 4, "key": "Backspace"})", R"({"frame": 5, "key": "1"})",
                            R"({"frame": 6, "key": "2"})", R"({"frame": 7, "text": "12 "})", R"({"frame": 9, "key": "Ctrl+S"})"});
  ASSERT_EQ(r.status, 0);
  for (const char* e : {"Level.OnLevelCompleted", "Level.OnLevelLosing", "Level.OnProgressUpdated"})
    EXPECT_TRUE(r.named(e).empty()) << e;
  EXPECT_FALSE(r.named("Level.OnLevelLoaded").empty()) << "the level is there, bound to the trace";
  EXPECT_EQ(r.saved, before);
}

TEST_F(EditorScript, ANewLevelIsWrittenOnSaveAndALevelWithProblemsSavesSayingSo) {
  const std::string file = (dir / "fresh.json").string();
  const Run r = edit(file, {R"({"frame": 3, "key": "Ctrl+S"})", R"({"frame": 5, "down_at": "End"})",
                            R"({"frame": 6, "up_at": "End"})", R"({"frame": 8, "key": "Delete"})",
                            R"({"frame": 10, "key": "Ctrl+S"})"},
                     true);
  ASSERT_EQ(r.status, 0);
  const auto saves = r.named("Editor.Saved");
  ASSERT_EQ(saves.size(), 2u);
  EXPECT_EQ(saves[0]["problems"], 0);
  EXPECT_EQ(saves[1]["problems"], 1);
  EXPECT_NE(problemsOf(file).find("/waypoints: the path needs at least two waypoints (got 1)"), std::string::npos);
  // Over a file that exists, --new refuses: nothing is lost.
  EXPECT_EQ(edit(file, {}, true).status, 2);
}

TEST_F(EditorScript, APlayTestFromAWaypointComesBackWithTheEditsIntact) {
  const std::string file = copyOf("level_02");
  const Run r = edit(file, {R"({"frame": 3, "down_at": "Enemy 1"})", R"({"frame": 4, "up_at": "Enemy 1"})",
                            R"({"frame": 5, "key": "R"})", R"({"frame": 7, "down_at": "Second Yard"})",
                            R"({"frame": 8, "up_at": "Second Yard"})", R"({"frame": 10, "key": "Shift+F5"})",
                            R"({"frame": 60, "tap": "StartButton"})", R"({"frame": 200, "key": "Escape"})",
                            R"({"frame": 205, "key": "Ctrl+S"})"});
  ASSERT_EQ(r.status, 0);
  const auto started = r.named("Editor.PlayStarted"), ended = r.named("Editor.PlayEnded");
  ASSERT_EQ(started.size(), 1u);
  EXPECT_EQ(started[0]["from"], "Second Yard");
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_GT(ended[0]["frames"].get<int>(), 150);
  EXPECT_EQ(json::parse(r.saved)["enemies"][0]["yaw"], 15) << "the edit made before the play-test is saved after it";
}

}  // namespace

namespace {

// The bot's check runs `quorral balance` in a process of its own: the real executable, so the test
// runs the editor as one too.
TEST_F(EditorScript, CanTheBotWinItShowsTheRowOfTheLevel) {
  const std::string file = copyOf("level_03");
  write(dir / "script.jsonl", "{\"frame\": 3, \"key\": \"Ctrl+B\"}\n");
  const std::string trace = (dir / "trace.jsonl").string();
  const std::string cmd = std::string(QUORRAL_BINARY) + " edit " + file + " --headless --input " +
                          (dir / "script.jsonl").string() + " --trace " + trace + " 2>/dev/null";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::vector<json> checked;
  std::ifstream in(trace);
  for (std::string l; std::getline(in, l);)
    if (json e = json::parse(l); e["event"] == "Editor.BotChecked") checked.push_back(e);
  ASSERT_EQ(checked.size(), 1u) << "the run waits for the check to answer";
  EXPECT_EQ(checked[0]["row"].get<std::string>().rfind("level_03 ", 0), 0u) << checked[0];
  EXPECT_EQ(checked[0]["tries"], 3);
  EXPECT_GE(checked[0]["wins"].get<int>(), 1) << checked[0];
  // The row by its columns, as the panel shows it.
  const json& cells = checked[0]["cells"];
  EXPECT_EQ(cells["wins"], std::to_string(checked[0]["wins"].get<int>()) + "/3") << cells;
  EXPECT_TRUE(cells.contains("mean s") && cells.contains("worst s") && cells.contains("coins")) << cells;
  EXPECT_TRUE(cells.contains("win %") && cells.contains("streak")) << cells;
  EXPECT_EQ(cells.size(), 11u) << cells;
  EXPECT_TRUE(cells.contains("deaths (cause)")) << cells;
}

}  // namespace

namespace {

// The shipped level roundup was built only in the editor, from a blank level, by the script beside this
// test: replayed, the editor writes the shipped file again. (A hand edit of the level belongs in the
// script too: rerun the command at its top.)
TEST_F(EditorScript, TheRoundupLevelIsBuiltByItsEditorScript) {
  std::vector<std::string> script = linesOf(read(std::string(QUORRAL_DATA_DIR) + "/../tests/app/editor/roundup.jsonl"));
  ASSERT_GT(script.size(), 100u);
  const std::string file = (dir / "roundup.json").string();
  const Run r = edit(file, script, true);
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(problemsOf(file), "");
  EXPECT_EQ(r.saved, read(Quorral::content::levelPath("roundup")));
}

}  // namespace
