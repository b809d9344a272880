/*
 * Turns JSON text into a tree and hands its fields out as typed values. load passes its text on to
 * fromText; the field readers then find their place with at, report faults through fail and return
 * the fallback or a neutral value, so reading carries on. A returned value therefore proves
 * nothing by itself: check ok() after the last read, since a reader can still add errors.
 */
#include "game/content/data_file.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#ifndef QUORRAL_DATA_DIR
#define QUORRAL_DATA_DIR "data"
#endif

namespace Quorral::content {

DataFile DataFile::load(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    DataFile f;
    f.path_ = path;
    f.errors_.push_back(path + ": cannot open the file");
    return f;
  }
  std::stringstream ss;
  // An empty file gives an empty string, which the parser refuses, so fromText reports it at 1:1.
  ss << in.rdbuf();
  return fromText(ss.str(), path);
}

DataFile DataFile::fromText(const std::string& text, const std::string& name) {
  DataFile f;
  f.path_ = name;
  try {
    f.root_ = nlohmann::json::parse(text);
    if (!f.root_.is_object()) f.errors_.push_back(name + ": the file must hold one JSON object");
  } catch (const nlohmann::json::parse_error& e) {
    // The parser's byte offset becomes a line and column a designer can find.
    std::size_t line = 1, col = 1;
    // The size bound ends the walk when the offset points past the text. Columns count bytes, so a
    // two-byte UTF-8 letter advances the column by two.
    for (std::size_t i = 0; i < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    f.errors_.push_back(name + ":" + std::to_string(line) + ":" + std::to_string(col) + ": not valid JSON");
  }
  return f;
}

std::string DataFile::errorText() const {
  std::string s;
  for (auto& e : errors_) s += e + "\n";
  return s;
}

void DataFile::fail(const std::string& where, const std::string& what) { errors_.push_back(path_ + ": " + where + ": " + what); }

// Null covers both an absent field and a malformed pointer, whose exception is caught here; the
// readers treat the two alike. The result points into root_, so it must not outlive this DataFile.
const nlohmann::json* DataFile::at(const std::string& where) const {
  try {
    nlohmann::json::json_pointer p(where);
    if (!root_.contains(p)) return nullptr;
    return &root_.at(p);
  } catch (const nlohmann::json::exception&) {
    return nullptr;
  }
}

float DataFile::number(const std::string& where, std::optional<float> fallback) {
  const auto* j = at(where);
  if (!j) {
    if (!fallback) fail(where, "missing (a number)");
    return fallback.value_or(0.0f);
  }
  if (!j->is_number()) {
    fail(where, "expected a number");
    return fallback.value_or(0.0f);
  }
  return j->get<float>();
}

float DataFile::numberIn(const std::string& where, float min, float max, std::optional<float> fallback) {
  float v = number(where, fallback);
  if (v < min || v > max) {
    fail(where, "must lie between " + std::to_string(min) + " and " + std::to_string(max));
    return fallback.value_or(min);
  }
  return v;
}

int DataFile::integer(const std::string& where, std::optional<int> fallback) {
  const auto* j = at(where);
  if (!j) {
    if (!fallback) fail(where, "missing (a whole number)");
    return fallback.value_or(0);
  }
  // The written form decides: 3 passes, while 3.0 is parsed as a float and refused.
  if (!j->is_number_integer()) {
    fail(where, "expected a whole number");
    return fallback.value_or(0);
  }
  return j->get<int>();
}

bool DataFile::boolean(const std::string& where, std::optional<bool> fallback) {
  const auto* j = at(where);
  if (!j) {
    if (!fallback) fail(where, "missing (true or false)");
    return fallback.value_or(false);
  }
  if (!j->is_boolean()) {
    fail(where, "expected true or false");
    return fallback.value_or(false);
  }
  return j->get<bool>();
}

std::string DataFile::text(const std::string& where, std::optional<std::string> fallback) {
  const auto* j = at(where);
  if (!j) {
    if (!fallback) fail(where, "missing (a text)");
    return fallback.value_or("");
  }
  if (!j->is_string()) {
    fail(where, "expected a text in quotes");
    return fallback.value_or("");
  }
  return j->get<std::string>();
}

namespace {
// Accepts minCount to N numbers and leaves components past the array's end untouched. After a
// false return, out may be partly written, so callers drop it and use the fallback.
template <int N>
bool readFloats(const nlohmann::json& j, glm::vec<N, float>& out, std::size_t minCount) {
  if (!j.is_array() || j.size() < minCount || j.size() > static_cast<std::size_t>(N)) return false;
  for (std::size_t i = 0; i < j.size(); ++i) {
    if (!j[i].is_number()) return false;
    out[static_cast<int>(i)] = j[i].get<float>();
  }
  return true;
}
}  // namespace

glm::vec3 DataFile::vec3(const std::string& where, std::optional<glm::vec3> fallback) {
  const auto* j = at(where);
  if (!j) {
    if (!fallback) fail(where, "missing ([x, y, z])");
    return fallback.value_or(glm::vec3(0));
  }
  glm::vec3 v(0);
  if (!readFloats<3>(*j, v, 3)) {
    fail(where, "expected [x, y, z], three numbers");
    return fallback.value_or(glm::vec3(0));
  }
  return v;
}

glm::vec4 DataFile::colour(const std::string& where, std::optional<glm::vec4> fallback) {
  const auto* j = at(where);
  if (!j) {
    if (!fallback) fail(where, "missing ([r, g, b] or [r, g, b, a])");
    return fallback.value_or(glm::vec4(1));
  }
  // Starting from 1 makes a three-number colour opaque: [1, 0, 0] becomes (1, 0, 0, 1).
  glm::vec4 v(1);
  if (!readFloats<4>(*j, v, 3)) {
    fail(where, "expected [r, g, b] or [r, g, b, a], numbers from 0 to 1");
    return fallback.value_or(glm::vec4(1));
  }
  return v;
}

std::uint32_t DataFile::layerMask(const std::string& where, std::optional<std::uint32_t> fallback) {
  const auto* j = at(where);
  if (!j) {
    if (!fallback) fail(where, "missing (a list of layer numbers)");
    return fallback.value_or(0u);
  }
  if (!j->is_array()) {
    fail(where, "expected a list of layer numbers, such as [9, 12]");
    return fallback.value_or(0u);
  }
  // [9, 12] gives 0x200 | 0x1000 = 0x1200. A repeated layer changes nothing, an empty list gives
  // 0, and one bad entry discards the bits gathered so far.
  std::uint32_t mask = 0;
  for (auto& e : *j) {
    if (!e.is_number_integer() || e.get<int>() < 0 || e.get<int>() > 31) {
      fail(where, "layer numbers are whole numbers from 0 to 31");
      return fallback.value_or(0u);
    }
    mask |= 1u << e.get<int>();
  }
  return mask;
}

std::string dataDirectory() {
  // A variable that is set but empty counts as unset.
  if (const char* d = std::getenv("QUORRAL_DATA"); d && *d) return d;
  return QUORRAL_DATA_DIR;
}

std::string dataPath(const std::string& relative) { return dataDirectory() + "/" + relative; }

}  // namespace Quorral::content
