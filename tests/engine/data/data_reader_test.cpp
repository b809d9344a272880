// The data reader: every fault of a file, each on its own line with the file, the place and the fault.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "engine/data/data.h"
#include "tests/engine/store/temp_folder.h"
#include "tests/param_names.h"

namespace {

using test_names::PrintTo;

using engine::DataReader;
using engine::required;

enum class Gait { Runing, Walking, Jump };

std::vector<std::string> lines(const engine::Problems& p) {
  std::vector<std::string> out;
  for (const auto& e : p.list()) out.push_back(e.text());
  return out;
}

TEST(DataReader, AGoodFileGivesEveryKindOfValue) {
  engine::Problems problems;
  auto doc = engine::parseDataText(R"({
    "speed": 2.5, "count": 7, "on": true, "name": "Bob", "at": [1, 2, 3], "tint": [0, 0.5, 1],
    "layers": [9, 12], "gait": "Walking", "notes": "for the designer",
    "bonus": {"coins": [10, 20]}, "waypoints": [{"x": 1}, {"x": 2}]})", "f.json", problems);
  ASSERT_TRUE(doc) << problems.text();
  DataReader r(*doc, problems);
  r.allowNotes();
  EXPECT_EQ(r.number("speed", required, {0, 10}), 2.5f);
  EXPECT_EQ(r.integer("count", required, {0, 10}), 7);
  EXPECT_TRUE(r.boolean("on", false));
  EXPECT_EQ(r.text("name", ""), "Bob");
  EXPECT_EQ(r.vec3("at", required), glm::vec3(1, 2, 3));
  EXPECT_EQ(r.colour("tint", required), glm::vec4(0, 0.5f, 1, 1));
  EXPECT_EQ(r.mask("layers", required), (1u << 9) | (1u << 12));
  EXPECT_EQ(r.enumeration<Gait>("gait", {{"Runing", Gait::Runing}, {"Walking", Gait::Walking}}, required), Gait::Walking);
  EXPECT_EQ(r.number("absent", 4.0f), 4.0f);
  std::vector<int> coins;
  EXPECT_TRUE(r.child("bonus", [&](DataReader& b) {
    b.array("coins", [&](DataReader& c, std::size_t) { coins.push_back(static_cast<int>(*c.asInteger())); });
  }));
  float sum = 0;
  r.array("waypoints", [&](DataReader& w, std::size_t) { sum += w.number("x", required); });
  r.finish();
  EXPECT_FALSE(problems.any()) << problems.text();
  EXPECT_EQ(coins, (std::vector<int>{10, 20}));
  EXPECT_EQ(sum, 3.0f);
}

struct ReadCase {
  const char* name;
  const char* text;
  std::function<void(DataReader&)> read;
  std::vector<std::string> expected;  // every line, in order
};

class ReaderFaults : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReaderFaults, EachFaultIsOneLineWithTheFileAndThePlace) {
  engine::Problems problems;
  auto doc = engine::parseDataText(GetParam().text, "f.json", problems);
  ASSERT_TRUE(doc) << problems.text();
  DataReader r(*doc, problems);
  GetParam().read(r);
  r.finish();
  EXPECT_EQ(lines(problems), GetParam().expected);
}

const engine::Range kTen{0, 10};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReaderFaults,
    ::testing::Values(
        ReadCase{"MissingNumberHasNoRangeLine", "{}", [](DataReader& r) { r.number("speed", required, kTen); },
                 {"f.json: /speed: missing (a number from 0 to 10)"}},
        ReadCase{"HugeNumberPrintsShort", R"({"speed": 1e308})", [](DataReader& r) { r.number("speed", required, kTen); },
                 {"f.json: /speed: expected a number from 0 to 10 (got 1e+308)"}},
        ReadCase{"TinyLength", R"({"length": 1e-40})",
                 [](DataReader& r) { r.number("length", 1.0f, {0.001, 600}); },
                 {"f.json: /length: expected a number from 0.001 to 600 (got 1e-40)"}},
        ReadCase{"TextForNumber", R"({"speed": "fast"})", [](DataReader& r) { r.number("speed", 1.0f, kTen); },
                 {"f.json: /speed: expected a number from 0 to 10"}},
        ReadCase{"IntegerPast32Bits", R"({"layer": 4294967305})",
                 [](DataReader& r) { r.integer("layer", 0, {0, 31}); },
                 {"f.json: /layer: expected a whole number from 0 to 31 (got 4294967305)"}},
        ReadCase{"IntegerPast64BitsSigned", R"({"n": 18446744073709551615})", [](DataReader& r) { r.integer("n", 0); },
                 {"f.json: /n: expected a whole number from -2147483648 to 2147483647 (got 18446744073709551615)"}},
        ReadCase{"NegativeIntegerBelowRange", R"({"n": -3})", [](DataReader& r) { r.integer("n", 0, {0, 5}); },
                 {"f.json: /n: expected a whole number from 0 to 5 (got -3)"}},
        ReadCase{"FractionForInteger", R"({"n": 2.5})", [](DataReader& r) { r.integer("n", 0); },
                 {"f.json: /n: expected a whole number from -2147483648 to 2147483647"}},
        ReadCase{"ColourOutOfRange", R"({"tint": [1e308, -5, 0]})", [](DataReader& r) { r.colour("tint", required); },
                 {"f.json: /tint: expected [r, g, b] or [r, g, b, a], numbers from 0 to 1"}},
        ReadCase{"VectorOfTwo", R"({"at": [1, 2]})", [](DataReader& r) { r.vec3("at", required); },
                 {"f.json: /at: expected [x, y, z], three numbers from -1000000 to 1000000"}},
        ReadCase{"MaskPast32Bits", R"({"layers": [4294967305]})", [](DataReader& r) { r.mask("layers", required); },
                 {"f.json: /layers: layers are given as a list of whole numbers from 0 to 31, such as [9, 12]"}},
        ReadCase{"UnknownName", R"({"gait": "Flying"})",
                 [](DataReader& r) {
                   r.enumeration<Gait>("gait", {{"Runing", Gait::Runing}, {"Walking", Gait::Walking}, {"Jump", Gait::Jump}},
                                       Gait::Runing);
                 },
                 {"f.json: /gait: expected \"Runing\", \"Walking\" or \"Jump\""}},
        ReadCase{"MissingName", "{}",
                 [](DataReader& r) { r.enumeration<Gait>("gait", {{"Runing", Gait::Runing}}, required); },
                 {"f.json: /gait: missing (\"Runing\")"}},
        ReadCase{"UnknownFieldsAtEveryDepth", R"({"speeed": 1, "bonus": {"coins": 1, "x": 2}, "notes": "n"})",
                 [](DataReader& r) { r.child("bonus", [](DataReader& b) { b.integer("coins", 0); }); },
                 {"f.json: /bonus/x: unknown field", "f.json: /notes: unknown field", "f.json: /speeed: unknown field"}},
        ReadCase{"ChildNotAnObject", R"({"bonus": 3})", [](DataReader& r) { r.child("bonus", [](DataReader&) {}); },
                 {"f.json: /bonus: expected an object of fields"}},
        ReadCase{"ListItemsByIndex", R"({"waypoints": [{"x": 1}, {"x": "far"}, 5]})",
                 [](DataReader& r) { r.array("waypoints", [](DataReader& w, std::size_t) { w.number("x", required); }); },
                 {"f.json: /waypoints/1/x: expected a number from -1000000 to 1000000",
                  "f.json: /waypoints/2: expected an object of fields"}},
        ReadCase{"KeysNeedingEscapes", R"({"a/b": {"c~d": true}})",
                 [](DataReader& r) { r.child("a/b", [](DataReader& c) { c.number("c~d", 0.0f); }); },
                 {"f.json: /a~1b/c~0d: expected a number from -1000000 to 1000000"}},
        ReadCase{"EveryFaultOfTheFile", R"({"a": "x", "b": true, "c": [1]})",
                 [](DataReader& r) {
                   r.number("a", 0.0f);
                   r.text("b", "");
                   r.vec3("c", glm::vec3(0));
                   r.boolean("d", required);
                 },
                 {"f.json: /a: expected a number from -1000000 to 1000000", "f.json: /b: expected a text in quotes",
                  "f.json: /c: expected [x, y, z], three numbers from -1000000 to 1000000",
                  "f.json: /d: missing (true or false)"}},
        ReadCase{"ReferenceOutOfTheFolder", R"({"controller": "../../../../etc/passwd"})",
                 [](DataReader& r) { r.reference("controller", "data", required); },
                 {"f.json: /controller: \"../../../../etc/passwd\" leads out of the data folder"}},
        ReadCase{"AbsoluteReference", R"({"controller": "/etc/passwd"})",
                 [](DataReader& r) { r.reference("controller", "data", required); },
                 {"f.json: /controller: \"/etc/passwd\" must be a path inside the data folder, not an absolute one"}}),
    [](const auto& p) { return std::string(p.param.name); });

struct ParseCase {
  const char* name;
  std::string text;
  const char* expected;  // the one line
};

class ParseFaults : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseFaults, AreReportedNeverThrown) {
  engine::Problems problems;
  EXPECT_FALSE(engine::parseDataText(GetParam().text, "f.json", problems));
  ASSERT_EQ(problems.count(), 1u) << problems.text();
  EXPECT_EQ(problems.text().rfind(GetParam().expected, 0), 0u) << problems.text();
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseFaults,
    ::testing::Values(ParseCase{"Syntax", "{\n  \"a\": [,]\n}", "f.json:2:9: not valid JSON (unexpected ','"},
                      ParseCase{"NumberTooBig", R"({"a": 1e400})", "f.json:1:7: the number 1e400 is out of range"},
                      ParseCase{"NumberTooNegative", R"({"a": -1e400})", "f.json:1:7: the number -1e400 is out of range"},
                      ParseCase{"BareHugeNumber", "9e999", "f.json:1:1: the number 9e999 is out of range"},
                      ParseCase{"DuplicateKey", R"({"b": {"c": 1, "c": 2}})", "f.json: /b/c: given twice"},
                      ParseCase{"NotAnObject", "[1, 2]", "f.json: the file must hold one JSON object"},
                      ParseCase{"Empty", "", "f.json:1:1: not valid JSON"},
                      ParseCase{"TooDeep", std::string(100, '['), "f.json: /0/0/0/"}),
    [](const auto& p) { return std::string(p.param.name); });

class DataFiles : public store_test::TempFolder {};

TEST_F(DataFiles, OnlyARegularFileOfSensibleSizeIsRead) {
  const auto good = dir / "good.json";
  write(good, R"({"a": 1})");
  std::filesystem::create_directory(dir / "folder.json");
  write(dir / "folder.json" / "inside.txt", "x");
  ASSERT_EQ(::mkfifo((dir / "pipe.json").c_str(), 0600), 0);  // opening it to read would wait for a writer
  const auto big = dir / "big.json";
  { std::ofstream(big) << "{}"; }
  std::filesystem::resize_file(big, engine::kMaxDataFileBytes + 1);  // sparse: costs no disk

  struct Case {
    std::filesystem::path path;
    const char* message;  // empty: reads
  };
  const Case cases[] = {
      {good, ""},
      {dir / "folder.json", ": is a folder, not a data file"},
      {dir / "pipe.json", ": is not a regular file (a device, a pipe or a socket)"},
      {big, ": is 8388609 bytes, more than the 8388608 it may hold (a data file holds at most 8 MiB)"},
      {dir / "missing.json", ": cannot open the file"},
  };
  for (const Case& c : cases) {
    engine::Problems problems;
    auto doc = engine::loadDataFile(c.path.string(), problems);
    if (!*c.message) {
      EXPECT_TRUE(doc) << problems.text();
      continue;
    }
    EXPECT_FALSE(doc);
    EXPECT_EQ(problems.text(), c.path.string() + c.message) << c.path;
  }
  EXPECT_EQ(read(dir / "folder.json" / "inside.txt"), "x");
}

TEST_F(DataFiles, AReferenceThroughALinkOutOfTheFolderIsRefused) {
  std::filesystem::create_directories(dir / "data" / "animation");
  write(dir / "outside.json", "{}");
  std::filesystem::create_symlink(dir / "outside.json", dir / "data" / "animation" / "link.json");
  engine::Problems problems;
  engine::DataReader at(nlohmann::json("animation/link.json"), "level.json", "/controller", problems);
  EXPECT_TRUE(engine::resolveInside(dir / "data", "animation/../animation/hero.json", at)) << problems.text();
  EXPECT_FALSE(engine::resolveInside(dir / "data", "animation/link.json", at));
  EXPECT_EQ(problems.text(), "level.json: /controller: \"animation/link.json\" leads out of the data folder");
}

// A file of nothing but unknown fields: the first problems of each file are listed, the rest counted,
// and a list copied into another (as an archetype's into its level's) keeps its count.
TEST(DataReader, AFileListsItsFirstProblemsAndCountsTheRest) {
  struct Case {
    std::size_t fields;
    std::size_t lines;
    const char* last;  // the list's last line, after "f.json: "
  };
  for (const Case& c : {Case{100, 100, "/k99: unknown field"}, Case{101, 101, "1 more problem, not listed (a file lists its first 100)"},
                        Case{25000, 101, "24900 more problems, not listed (a file lists its first 100)"}}) {
    std::string text = "{";
    for (std::size_t i = 0; i < c.fields; ++i) text += (i ? ", \"k" : "\"k") + std::to_string(i) + "\": 0";
    text += "}";
    engine::Problems problems;
    auto doc = engine::parseDataText(text, "f.json", problems);
    ASSERT_TRUE(doc);
    DataReader(*doc, problems).finish();
    engine::Problems level;
    level.add("level.json", "/a", "before");
    for (const auto& p : problems.list()) level.add(p);
    level.add("level.json", "/b", "after");
    for (const engine::Problems* list : {&problems, &level}) {
      EXPECT_EQ(list->count(), c.fields + (list == &level ? 2 : 0)) << c.fields;
      const auto got = lines(*list);
      ASSERT_EQ(got.size(), c.lines + (list == &level ? 2 : 0)) << c.fields;
      EXPECT_EQ(got[got.size() - (list == &level ? 2 : 1)], std::string("f.json: ") + c.last) << c.fields;
    }
  }
}

}  // namespace

namespace {

TEST(FieldLog, RecordsEveryFieldAskedForWithItsKindRangeChoicesAndDefault) {
  engine::Problems problems;
  auto doc = engine::parseDataText(R"({"speed": 3, "gait": "Walking", "parts": [{"at": [1, 2, 3]}], "size": [2, 4]})",
                                   "f.json", problems);
  ASSERT_TRUE(doc);
  engine::FieldLog log;
  DataReader r(*doc, problems);
  r.logTo(&log);
  r.number("speed", 1.5f, {0, 10});
  r.integer("count", required, {1, 9});
  r.enumeration<Gait>("gait", {{"Runing", Gait::Runing}, {"Walking", Gait::Walking}}, Gait::Runing);
  r.optionalNumber("yaw", {-360, 360});
  r.numbers("size", {4, 4}, {0, 100});
  r.array("parts", [](DataReader& part, std::size_t) { part.vec3("at", glm::vec3(0, 1, 0), {-5, 5}); });
  log.refer("", "parts", "part");

  using Kind = engine::FieldInfo::Kind;
  struct Expected {
    const char* object;
    const char* key;
    Kind kind;
    bool required;
    nlohmann::json fallback;
  };
  const Expected expected[] = {{"", "speed", Kind::Number, false, 1.5},      {"", "count", Kind::Integer, true, nullptr},
                               {"", "gait", Kind::Choice, false, "Runing"},  {"", "yaw", Kind::Number, false, nullptr},
                               {"", "size", Kind::Numbers, false, {4, 4}},  {"", "parts", Kind::List, true, nullptr},
                               {"/parts/0", "at", Kind::Vector, false, {0, 1, 0}}};
  ASSERT_EQ(log.fields().size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    const engine::FieldInfo& f = log.fields()[i];
    SCOPED_TRACE(f.key);
    EXPECT_EQ(f.object, expected[i].object);
    EXPECT_EQ(f.key, expected[i].key);
    EXPECT_EQ(f.kind, expected[i].kind);
    EXPECT_EQ(f.required, expected[i].required);
    EXPECT_EQ(f.fallback, expected[i].fallback);
  }
  EXPECT_EQ(log.find("", "speed")->range.max, 10);
  EXPECT_EQ(log.find("", "count")->whole.min, 1);
  EXPECT_EQ(log.find("", "gait")->choices, (std::vector<std::string>{"Runing", "Walking"}));
  EXPECT_EQ(log.find("", "size")->count, 2u);
  EXPECT_EQ(log.find("", "parts")->refersTo, "part");
  EXPECT_EQ(log.of("/parts/0").size(), 1u);
}

}  // namespace

// A file parsed ahead is taken, once, by the next reading of its path as the file itself would be; one
// that does not parse cleanly is not kept, and its reading reports it as ever; nothing left over lingers.
TEST_F(DataFiles, PrefetchedFilesAreTakenOnceAndBrokenOnesAreReadAgain) {
  const auto good = dir / "good.json", broken = dir / "broken.json", twice = dir / "twice.json", unread = dir / "unread.json";
  write(good, R"({"a": 1})");
  write(broken, R"({"a": )");
  write(twice, R"({"b": 1, "b": 2})");
  write(unread, R"({"c": 1})");
  for (const auto& p : {good, broken, twice, unread}) engine::prefetchDataFile(p.string());
  // The files change after the prefetch: the first reading of each parsed one sees the prefetched
  // document, every later one the file.
  write(good, R"({"a": 2})");
  write(broken, R"({"a": 3})");
  write(twice, R"({"b": 3})");

  auto read = [](const std::filesystem::path& p) -> std::string {
    engine::Problems problems;
    auto doc = engine::loadDataFile(p.string(), problems);
    return doc ? doc->root.dump() + (doc->file == p.string() ? "" : " named " + doc->file) : problems.text();
  };
  EXPECT_EQ(read(good), R"({"a":1})");
  EXPECT_EQ(read(good), R"({"a":2})");
  EXPECT_EQ(read(broken), R"({"a":3})");  // not kept: read now
  EXPECT_EQ(read(twice), R"({"b":3})");   // parsed with a problem: not kept either
  engine::forgetPrefetchedData();
  write(unread, R"({"c": 2})");
  EXPECT_EQ(read(unread), R"({"c":2})");
}
