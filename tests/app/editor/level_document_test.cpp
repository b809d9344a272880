// The edited level: steps undo and redo to the very value they left, fields return to their places,
// and saving keeps the file's layout with the file as it was beside it.
#include <gtest/gtest.h>

#include "app/editor/level_document.h"
#include "tests/engine/store/temp_folder.h"

namespace {

using app::editor::Change;
using app::editor::LevelDocument;
using app::editor::OrderedJson;
using app::editor::Step;

class LevelDocumentTest : public store_test::TempFolder {
protected:
  LevelDocument opened(const std::string& text) {
    path = (dir / "level.json").string();
    write(path, text);
    engine::Problems problems;
    auto doc = LevelDocument::open(path, problems);
    EXPECT_TRUE(doc) << problems.text();
    return std::move(*doc);
  }
  std::string path;
};

const std::string TEXT =
    "{\n  \"format\": \"quorral-level\",\n  \"version\": 1,\n  \"enemies\": [\n"
    "    { \"name\": \"Enemy 1\", \"position\": [1, 0, 2], \"mass\": 70 },\n"
    "    { \"name\": \"Enemy 2\", \"position\": [3, 0, 2] }\n  ]\n}\n";

TEST_F(LevelDocumentTest, EveryKindOfChangeUndoesToTheValueItLeftAndRedoes) {
  struct Case {
    const char* what;
    Change change;
  };
  const Case cases[] = {
      {"replace", {"/enemies/0/position", OrderedJson{1, 0, 2}, OrderedJson{4, 0, 2}}},
      {"take a field out", {"/enemies/0/position", OrderedJson{1, 0, 2}, std::nullopt}},
      {"add a field", {"/enemies/1/yaw", std::nullopt, OrderedJson(90)}},
      {"insert an item", {"/enemies/1", std::nullopt, OrderedJson{{"name", "Enemy 3"}}}},
      {"erase an item", {"/enemies/0", OrderedJson::parse(R"({"name": "Enemy 1", "position": [1, 0, 2], "mass": 70})"),
                         std::nullopt}},
      {"add a section", {"/bombs", std::nullopt, OrderedJson::array()}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LevelDocument doc = opened(TEXT);
    const OrderedJson before = doc.value();
    doc.apply({c.what, {c.change}});
    const OrderedJson after = doc.value();
    EXPECT_NE(after, before);
    EXPECT_TRUE(doc.dirty());
    ASSERT_TRUE(doc.undo());
    EXPECT_EQ(doc.value(), before) << "the same fields in the same order";
    EXPECT_EQ(doc.text(), TEXT);
    EXPECT_FALSE(doc.dirty());
    ASSERT_TRUE(doc.redo());
    EXPECT_EQ(doc.value(), after);
    EXPECT_FALSE(doc.redo());
  }
}

TEST_F(LevelDocumentTest, AMoveChangesOneLineAndSavingKeepsTheFileBeforeAsItsBackup) {
  LevelDocument doc = opened(TEXT);
  std::string why;
  ASSERT_TRUE(doc.save(why)) << why;
  EXPECT_EQ(read(path), TEXT) << "saved unchanged: byte for byte";
  doc.preview("/enemies/1/position", OrderedJson{3.5, 0, 2});
  doc.apply({"move Enemy 2", {{"/enemies/1/position", OrderedJson{3, 0, 2}, OrderedJson{3.5, 0, 2}}}});
  ASSERT_TRUE(doc.save(why)) << why;
  std::string expected = TEXT;
  expected.replace(expected.find("[3, 0, 2]"), 9, "[3.5, 0, 2]");
  EXPECT_EQ(read(path), expected);
  EXPECT_EQ(read(doc.backupPath()), TEXT);
  EXPECT_FALSE(doc.dirty());
  EXPECT_TRUE(filesStartingWith("level.json.writing").empty());
}

TEST_F(LevelDocumentTest, ANewLevelIsUnsavedUntilWrittenAndAFolderIsNeverWrittenOver) {
  LevelDocument doc = LevelDocument::blank((dir / "new.json").string());
  EXPECT_TRUE(doc.dirty());
  std::string why;
  ASSERT_TRUE(doc.save(why)) << why;
  EXPECT_FALSE(doc.dirty());
  EXPECT_EQ(read(dir / "new.json"), doc.text());
  EXPECT_FALSE(std::filesystem::exists(dir / "new.json.bak"));

  std::filesystem::create_directory(dir / "folder.json");
  LevelDocument odd = LevelDocument::blank((dir / "folder.json").string());
  EXPECT_FALSE(odd.save(why));
  EXPECT_NE(why.find("is a folder"), std::string::npos) << why;
}

}  // namespace
