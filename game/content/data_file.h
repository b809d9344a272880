// DataFile: reads a JSON data file (archetypes, levels) and its fields with messages that name the
// file, the place in it and what is wrong. Readers collect errors instead of stopping at the first, so
// a designer sees every broken field of a file at once.
#pragma once

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace Quorral::content {

class DataFile {
public:
  // Loads and parses; on failure ok() is false and errors() says why.
  static DataFile load(const std::string& path);
  static DataFile fromText(const std::string& text, const std::string& name);

  bool ok() const { return errors_.empty(); }
  const std::vector<std::string>& errors() const { return errors_; }
  std::string errorText() const;  // every error, one a line
  const std::string& path() const { return path_; }
  const nlohmann::json& root() const { return root_; }

  // Field readers: `where` is a JSON pointer such as "/lasso/throwingSpeed". A missing field takes the
  // fallback when one is given, else it is an error; a field of the wrong kind is always an error.
  float number(const std::string& where, std::optional<float> fallback = std::nullopt);
  int integer(const std::string& where, std::optional<int> fallback = std::nullopt);
  bool boolean(const std::string& where, std::optional<bool> fallback = std::nullopt);
  std::string text(const std::string& where, std::optional<std::string> fallback = std::nullopt);
  glm::vec3 vec3(const std::string& where, std::optional<glm::vec3> fallback = std::nullopt);
  glm::vec4 colour(const std::string& where, std::optional<glm::vec4> fallback = std::nullopt);  // [r,g,b] or [r,g,b,a]
  // A layer mask given as a list of layer numbers 0..31, e.g. [9, 12].
  std::uint32_t layerMask(const std::string& where, std::optional<std::uint32_t> fallback = std::nullopt);
  // Checks a number lies in [min, max]; records an error if not.
  float numberIn(const std::string& where, float min, float max, std::optional<float> fallback = std::nullopt);

  void fail(const std::string& where, const std::string& what);
  const nlohmann::json* at(const std::string& where) const;

private:
  std::string path_;
  nlohmann::json root_;
  std::vector<std::string> errors_;
};

// Where the game's data files live: QUORRAL_DATA (environment) or the data/ folder of the source tree.
std::string dataDirectory();
std::string dataPath(const std::string& relative);

}  // namespace Quorral::content
