// Data files: the one reader of the JSON files designers write (archetypes, layers, animation, levels).
//
//   engine::Problems problems;
//   if (auto doc = engine::loadDataFile("data/archetypes/enemy.json", problems)) {
//     engine::DataReader r(*doc, problems);
//     float mass = r.number("mass", 60.0f, {1, 10000});            // optional, with its default
//     auto layers = r.mask("damageLayers", engine::required);       // required
//     r.child("looks", [&](engine::DataReader& looks) { looks.colour("colour", glm::vec4(1)); });
//     r.finish();                                                   // reports fields nobody asked for
//   }
//   if (problems.any()) std::cerr << problems.text();  // "file: /json/pointer: message", one a line
//
// A reader never stops at the first fault: every problem of a file is listed, and a faulty field gives
// its default so reading goes on. Loading opens regular files only, never blocks, refuses a file over
// kMaxDataFileBytes before reading it, and reports syntax errors with line and column, numbers out of
// range and keys given twice. Numbers must be finite and inside the range the field asks for. Format
// and rules: docs/data-files.md.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <glm/glm.hpp>
#include <initializer_list>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

struct Problem {
  std::string file;
  std::string pointer;  // JSON pointer of the field ("" for the whole file)
  std::string message;
  int line = 0;         // a file of lines, or a syntax error: the 1-based line (and column); 0 otherwise
  int column = 0;
  std::size_t unlisted = 0;  // > 0: this line stands for that many more problems of the file, not listed
  std::string text() const;  // "file: /pointer: message", "file:line:column: message" or "file:line: /pointer: message"
};

// A file's problems past this many are counted, not kept, as a compiler stops listing errors: a file
// that is not what it claims (every field unknown) would otherwise fill memory and every screen.
constexpr std::size_t kMaxProblemsListed = 100;

class Problems {
public:
  void add(std::string file, std::string pointer, std::string message);
  void add(Problem p);  // an `unlisted` line of another list adds its count
  bool any() const { return total_ > 0; }
  std::size_t count() const { return total_; }  // every problem, listed or not
  // The first kMaxProblemsListed of each file, in the order found, then one line counting the rest.
  const std::vector<Problem>& list() const { return list_; }
  std::string text() const;  // the list, one a line, no final newline

private:
  struct FileTally {
    std::size_t listed = 0;
    std::size_t unlistedLine = SIZE_MAX;  // index of its line in list_, once there is one
  };
  std::vector<Problem> list_;
  std::map<std::string, FileTally, std::less<>> files_;
  std::size_t total_ = 0;
};

// Bigger than any data file a designer writes by hand; anything larger is refused unread.
constexpr std::size_t kMaxDataFileBytes = 8u << 20;
// Deeper nesting than any of our formats needs.
constexpr int kMaxDataDepth = 64;

struct DataDocument {
  std::string file;  // as given, for messages
  nlohmann::json root;
};

// Reads and parses one file; nullopt with problems added when it cannot be opened or parsed or is not
// one JSON object.
std::optional<DataDocument> loadDataFile(const std::string& path, Problems& problems);
// Parsing ahead, for a start-up spread over time: reads and parses the file now and keeps the document
// (only when it parsed without a problem) for the next loadDataFile of exactly that path, which takes
// it; a broken file is left to that reading to report. forgetPrefetchedData() drops what was not taken.
void prefetchDataFile(const std::string& path);
void forgetPrefetchedData();
std::optional<DataDocument> parseDataText(std::string_view text, const std::string& file, Problems& problems);
// Any JSON value, parsed as data files are (syntax errors with line and column, numbers out of range,
// keys given twice, nesting too deep); nullopt with problems added when it cannot be taken.
std::optional<nlohmann::json> parseJsonText(std::string_view text, const std::string& file, Problems& problems);

class DataReader;
// A file named by a data file (relative to `folder`); nullopt, reported at `key` of `at` (or at `at`
// itself), when it would lead out of the folder (absolute, "..", a link pointing outside).
std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& folder, const std::string& reference,
                                                   DataReader& at, std::string_view key = {});

// Tells a reader that a field has no default.
inline constexpr std::nullopt_t required = std::nullopt;

struct Range {
  double min = -1e6;  // inclusive; the default keeps every value a float can hold with room to spare
  double max = 1e6;
};
struct IntRange {
  long long min = -2147483648LL;
  long long max = 2147483647LL;
};

// Short form of a number for messages: 0.01, 1e+308, 10000.
std::string shortNumber(double v);
// A key as one step of a JSON pointer ('~' and '/' escaped).
std::string pointerKey(std::string_view key);

// What a reader asked of a file, field by field, as it read it: each field's kind, range, choices and
// the value it takes when left out (an archetype's, where the format takes one). Tools that edit data
// files (the level editor) make their forms from it, so a field a reader asks for needs nothing more
// to appear in them.
struct FieldInfo {
  enum class Kind { Number, Integer, Boolean, Text, Vector, Colour, Mask, Choice, File, Numbers, Object, List, Entries };
  std::string object;  // JSON pointer of the object that holds the field
  std::string key;
  Kind kind = Kind::Number;
  bool required = false;
  Range range;                       // Number, Vector, Numbers
  IntRange whole;                    // Integer
  std::size_t count = 0;             // Numbers: how many
  std::vector<std::string> choices;  // Choice: the names it takes
  nlohmann::json fallback;           // the value when left out; null when required or when it has none
  std::string refersTo;              // Text or List: names objects of this category (the format says which)
};

class FieldLog {
public:
  FieldInfo& add(FieldInfo field);  // a field asked for again is recorded once, as last asked
  // The field names objects of `category` (a level's "targetEnemies" names enemies).
  void refer(std::string_view object, std::string_view key, std::string_view category);
  // The text field takes one of these names (a format that picks its names as it reads).
  void choose(std::string_view object, std::string_view key, std::vector<std::string> names);
  const std::vector<FieldInfo>& fields() const { return fields_; }
  std::vector<const FieldInfo*> of(std::string_view object) const;  // in the order read
  const FieldInfo* find(std::string_view object, std::string_view key) const;

private:
  FieldInfo* slot(std::string_view object, std::string_view key);
  std::vector<FieldInfo> fields_;
};

// A view of one JSON value of a document, at a pointer. Field readers (with a key) read from an
// object; the as...() readers read the value itself (list items). Every field read is remembered, so
// finish() can name the unknown ones.
class DataReader {
public:
  DataReader(const DataDocument& doc, Problems& problems);
  DataReader(const nlohmann::json& value, std::string file, std::string pointer, Problems& problems);

  float number(std::string_view key, std::optional<float> def, Range range = {});
  int integer(std::string_view key, std::optional<int> def, IntRange range = {});
  bool boolean(std::string_view key, std::optional<bool> def);
  std::string text(std::string_view key, std::optional<std::string> def);
  glm::vec3 vec3(std::string_view key, std::optional<glm::vec3> def, Range range = {});
  glm::vec4 colour(std::string_view key, std::optional<glm::vec4> def);  // [r, g, b] or [r, g, b, a], 0..1
  std::uint32_t mask(std::string_view key, std::optional<std::uint32_t> def);  // layer numbers, e.g. [9, 12]
  // A value given by name; the message lists the valid names. With `required`, nullopt on a fault.
  template <class E>
  E enumeration(std::string_view key, std::initializer_list<std::pair<std::string_view, E>> names, E def);
  template <class E>
  std::optional<E> enumeration(std::string_view key, std::initializer_list<std::pair<std::string_view, E>> names,
                               std::nullopt_t isRequired);
  // Optional fields without a default: nullopt when left out.
  std::optional<float> optionalNumber(std::string_view key, Range range = {});
  std::optional<glm::vec3> optionalVec3(std::string_view key, Range range = {});
  std::optional<std::string> optionalText(std::string_view key);
  // A list of as many numbers as `def` holds; `def` when left out or broken (reported).
  std::vector<float> numbers(std::string_view key, std::vector<float> def, Range range = {});
  // A file named relative to `folder` that must stay inside it.
  std::filesystem::path reference(std::string_view key, const std::filesystem::path& folder,
                                  std::optional<std::string> def);

  // Nested readers; each is finished when `read` returns. False when the field is missing or broken.
  bool child(std::string_view key, const std::function<void(DataReader&)>& read, bool isRequired = false);
  bool array(std::string_view key, const std::function<void(DataReader& item, std::size_t index)>& read,
             bool isRequired = true);
  // This value's own list items, each in turn; false (reported) when it is not a list.
  bool items(const std::function<void(DataReader& item, std::size_t index)>& read);
  // An object of names chosen by the designer (bone names, layer numbers): each member in turn.
  bool entries(std::string_view key, const std::function<void(const std::string& name, DataReader& value)>& read,
               bool isRequired = true);

  bool has(std::string_view key);  // present (and remembered as known)
  void allowNotes() { known_.insert("notes"); }  // "notes": free text for the designer

  // The value itself (list items, entries).
  const nlohmann::json& raw() const { return *value_; }
  bool isText() const { return value_->is_string(); }
  bool isInteger() const { return value_->is_number_integer(); }
  std::optional<float> asNumber(Range range = {});
  std::optional<long long> asInteger(IntRange range = {});
  std::optional<long long> integerIn(IntRange range) const;  // as asInteger, without a report
  std::optional<std::string> asText();
  // A list of exactly `count` numbers (or `minCount` to `count`).
  std::optional<std::vector<float>> asNumbers(std::size_t minCount, std::size_t count, Range range = {});
  std::optional<std::vector<float>> numbersIn(std::size_t minCount, std::size_t count, Range range) const;  // no report

  void fail(const std::string& message);                         // at this value
  void fail(std::string_view key, const std::string& message);   // at one of its fields
  const std::string& pointer() const { return pointer_; }
  const std::string& file() const { return file_; }
  Problems& problems() { return problems_; }

  // Records every field this reader and its nested readers ask for (null: none).
  void logTo(FieldLog* log) { log_ = log; }
  FieldLog* log() const { return log_; }

  // Reports every field that was never asked for ("unknown field").
  void finish();

private:
  const nlohmann::json* field(std::string_view key);  // null when missing or this is not an object
  std::string at(std::string_view key) const;
  bool enumerationIndex(std::string_view key, const std::vector<std::string_view>& names, bool isRequired,
                        std::size_t& index, std::string_view fallback = {});
  DataReader nested(const nlohmann::json& value, std::string pointer) const;
  FieldInfo* record(std::string_view key, FieldInfo::Kind kind, bool isRequired, nlohmann::json fallback = nullptr,
                    Range range = {});  // null without a log

  const nlohmann::json* value_;
  std::string file_;
  std::string pointer_;
  Problems& problems_;
  FieldLog* log_ = nullptr;
  std::set<std::string, std::less<>> known_;
  bool notObjectReported_ = false;
};

template <class E>
std::optional<E> DataReader::enumeration(std::string_view key, std::initializer_list<std::pair<std::string_view, E>> names,
                                         std::nullopt_t) {
  std::vector<std::string_view> list;
  for (const auto& n : names) list.push_back(n.first);
  std::size_t index = 0;
  if (!enumerationIndex(key, list, true, index)) return std::nullopt;
  return (names.begin() + index)->second;
}

template <class E>
E DataReader::enumeration(std::string_view key, std::initializer_list<std::pair<std::string_view, E>> names, E def) {
  std::vector<std::string_view> list;
  std::string_view fallback;
  for (const auto& n : names) {
    list.push_back(n.first);
    if (n.second == def && fallback.empty()) fallback = n.first;
  }
  std::size_t index = 0;
  if (!enumerationIndex(key, list, false, index, fallback)) return def;
  return (names.begin() + index)->second;
}

// Reads a parsed file with `read(reader)`, then reports the fields it never asked for.
template <class Read>
auto readDocument(const DataDocument& doc, Problems& problems, Read read) {
  DataReader r(doc, problems);
  auto value = read(r);
  r.finish();
  return value;
}

// Loads a file and reads it with `read(doc, problems)` (giving a T or an optional one); nullopt when
// either finds a problem.
template <class T, class Read>
std::optional<T> readDataFile(const std::string& path, Problems& problems, Read read) {
  const std::size_t before = problems.count();
  auto doc = loadDataFile(path, problems);
  if (!doc) return std::nullopt;
  std::optional<T> value = read(*doc, problems);
  if (problems.count() != before) return std::nullopt;
  return value;
}

}  // namespace engine
