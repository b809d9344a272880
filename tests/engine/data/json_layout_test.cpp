// Writing a data file back over its own text: what an edit left alone keeps its bytes, what changed
// follows its neighbours' style, and a new file takes the shipped levels' layout.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/data/json_layout.h"

namespace {

using engine::JsonLayout;
using engine::OrderedJson;

std::string fileText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

JsonLayout layoutOf(const std::string& text) {
  engine::Problems problems;
  auto layout = JsonLayout::read(text, "t.json", problems);
  EXPECT_TRUE(layout) << problems.text();
  return layout ? std::move(*layout) : JsonLayout();
}

TEST(JsonLayout, EveryShippedDataFileIsWrittenBackByteForByte) {
  int files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(QUORRAL_DATA_DIR)) {
    if (entry.path().extension() != ".json") continue;
    const std::string text = fileText(entry.path());
    JsonLayout layout = layoutOf(text);
    EXPECT_EQ(layout.write(layout.value()), text) << entry.path();
    // A copy of the value is no different from the value read.
    const OrderedJson copy = OrderedJson::parse(layout.value().dump());
    EXPECT_EQ(layout.write(copy), text) << entry.path();
    ++files;
  }
  EXPECT_GT(files, 20);
}

struct EditCase {
  const char* what;
  std::string before;
  std::function<void(OrderedJson&)> edit;
  std::string after;
};

void PrintTo(const EditCase& c, std::ostream* os) { *os << c.what; }

class JsonLayoutEdit : public testing::TestWithParam<EditCase> {};

TEST_P(JsonLayoutEdit, ChangesOnlyWhatTheEditTouched) {
  const EditCase& c = GetParam();
  JsonLayout layout = layoutOf(c.before);
  OrderedJson v = layout.value();
  c.edit(v);
  const std::string written = layout.write(v);
  EXPECT_EQ(written, c.after) << c.what;
  // What was written is read back as written.
  JsonLayout again = layoutOf(written);
  EXPECT_EQ(again.write(again.value()), written) << c.what;
}

const std::string LEVEL =
    "{\n"
    "  \"format\": \"quorral-level\",\n"
    "  \"camera\": { \"position\": [0, 15, 9], \"fieldOfView\": 62 },\n"
    "  \"scenery\": [],\n"
    "  \"enemies\": [\n"
    "    {\"name\": \"Enemy 1\", \"position\": [-2, 0, -6.50]},\n"
    "    {\"name\": \"Walker 1\", \"kind\": \"walker\", \"path\": [{\"position\": [1, 0, 2]}, {\"position\": [3, 0, 2]},\n"
    "             {\"position\": [1, 0, 2]}]},\n"
    "    {\"name\": \"Enemy 2\", \"position\": [2.5, 0, -6], \"notes\": \"by the crate\"}\n"
    "  ]\n"
    "}\n";

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  text.replace(text.find(from), from.size(), to);
  return text;
}

INSTANTIATE_TEST_SUITE_P(
    Edits, JsonLayoutEdit,
    testing::Values(
        EditCase{"a moved enemy: one number, its neighbours' spelling kept", LEVEL,
                 [](OrderedJson& v) { v["enemies"][0]["position"][0] = 1.2f; },
                 replaced(LEVEL, "[-2, 0, -6.50]", "[1.2, 0, -6.50]")},
        EditCase{"a field added to a spaced object", LEVEL, [](OrderedJson& v) { v["camera"]["lookAt"] = {0, 0, -4}; },
                 replaced(LEVEL, "\"fieldOfView\": 62 }", "\"fieldOfView\": 62, \"lookAt\": [0, 0, -4] }")},
        EditCase{"a field taken out", LEVEL, [](OrderedJson& v) { v["enemies"][2].erase("notes"); },
                 replaced(LEVEL, ", \"notes\": \"by the crate\"", "")},
        EditCase{"an enemy added between two: a line of its own",
                 LEVEL,
                 [](OrderedJson& v) {
                   v["enemies"].insert(v["enemies"].begin() + 1, OrderedJson{{"name", "Enemy 3"}, {"position", {1, 0, -3}}});
                 },
                 replaced(LEVEL, "    {\"name\": \"Walker 1\"",
                          "    {\"name\": \"Enemy 3\", \"position\": [1, 0, -3]},\n    {\"name\": \"Walker 1\"")},
        EditCase{"the first enemy deleted", LEVEL, [](OrderedJson& v) { v["enemies"].erase(0); },
                 replaced(LEVEL, "    {\"name\": \"Enemy 1\", \"position\": [-2, 0, -6.50]},\n", "")},
        EditCase{"a point of a wrapped path moved: the wrap kept", LEVEL,
                 [](OrderedJson& v) { v["enemies"][1]["path"][2]["position"][2] = 2.25; },
                 replaced(LEVEL, "             {\"position\": [1, 0, 2]}]}", "             {\"position\": [1, 0, 2.25]}]}")},
        EditCase{"a point inserted into a path, the others kept by their values", LEVEL,
                 [](OrderedJson& v) {
                   auto& path = v["enemies"][1]["path"];
                   path.insert(path.begin() + 1, OrderedJson{{"position", {2, 0, 0}}});
                 },
                 replaced(LEVEL, "[{\"position\": [1, 0, 2]}, {\"position\": [3, 0, 2]},",
                          "[{\"position\": [1, 0, 2]}, {\"position\": [2, 0, 0]}, {\"position\": [3, 0, 2]},")},
        EditCase{"an empty section gains its first object: the list opens onto lines", LEVEL,
                 [](OrderedJson& v) { v["scenery"].push_back(OrderedJson{{"name", "Ground"}, {"size", {10, 1, 10}}}); },
                 replaced(LEVEL, "\"scenery\": [],",
                          "\"scenery\": [\n    {\"name\": \"Ground\", \"size\": [10, 1, 10]}\n  ],")},
        EditCase{"a new section at the end", "{\n  \"a\": 1\n}\n",
                 [](OrderedJson& v) { v["bombs"] = OrderedJson::array({OrderedJson{{"name", "Bomb 1"}}}); },
                 "{\n  \"a\": 1,\n  \"bombs\": [\n    {\"name\": \"Bomb 1\"}\n  ]\n}\n"},
        EditCase{"a renamed enemy keeps its place and the rest of its line", LEVEL,
                 [](OrderedJson& v) { v["enemies"][2]["name"] = "Enemy 9"; }, replaced(LEVEL, "Enemy 2", "Enemy 9")}),
    [](const testing::TestParamInfo<EditCase>& info) { return "case" + std::to_string(info.index); });

TEST(JsonLayout, ANewFileTakesTheShippedLayout) {
  OrderedJson v = {{"format", "quorral-level"},
                   {"version", 1},
                   {"camera", {{"position", {0, 15, 9}}, {"fieldOfView", 62.5}}},
                   {"enemies", OrderedJson::array({OrderedJson{{"name", "Enemy 1"}, {"position", {0.1f, 0, -0.3}}}})},
                   {"notes", "x"}};
  EXPECT_EQ(engine::formatJson(v),
            "{\n"
            "  \"format\": \"quorral-level\",\n"
            "  \"version\": 1,\n"
            "  \"camera\": {\"position\": [0, 15, 9], \"fieldOfView\": 62.5},\n"
            "  \"enemies\": [\n"
            "    {\"name\": \"Enemy 1\", \"position\": [0.1, 0, -0.3]}\n"
            "  ],\n"
            "  \"notes\": \"x\"\n"
            "}\n");
}

TEST(JsonLayout, TextThatIsNotJsonIsRefusedWithItsPlace) {
  engine::Problems problems;
  EXPECT_FALSE(JsonLayout::read("{\"a\": 1,\n \"a\": 2}", "t.json", problems));
  EXPECT_EQ(problems.text(), "t.json: /a: given twice (the first value would be lost)");
}

}  // namespace
