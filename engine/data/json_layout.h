// Data files written back as their designers laid them out: whatever an edit left alone keeps its
// bytes (spacing, line breaks, the spelling of its numbers), what changed is written in the style of
// its neighbours, and a file saved without an edit is byte for byte the file that was read.
//
//   engine::Problems problems;
//   auto layout = engine::JsonLayout::read(text, "level.json", problems);   // nullopt: not valid JSON
//   engine::OrderedJson value = layout->value();   // keys in the file's order
//   value["enemies"][0]["position"][0] = 2.5;
//   std::string saved = layout->write(value);     // only that number's bytes differ
//
//   std::string fresh = engine::formatJson(value);  // a new file: the layout of the shipped levels
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/data/data.h"

namespace engine {

using OrderedJson = nlohmann::ordered_json;

namespace detail {
struct JsonSpan;
}

class JsonLayout {
public:
  // Parses as parseJsonText does (the same problems), keeping where every value stands.
  static std::optional<JsonLayout> read(std::string_view text, const std::string& file, Problems& problems);
  // A file that has no text yet: writes start afresh.
  JsonLayout();
  ~JsonLayout();
  JsonLayout(JsonLayout&&) noexcept;
  JsonLayout& operator=(JsonLayout&&) noexcept;

  const OrderedJson& value() const { return value_; }
  const std::string& text() const { return text_; }
  // The text of `value`: this text where it holds the same, fresh text in its style where not.
  std::string write(const OrderedJson& value) const;

private:
  std::string text_;
  OrderedJson value_;
  std::unique_ptr<detail::JsonSpan> root_;  // null: no layout to keep
  bool braceSpace_ = false;  // "{ "name": ... }" rather than "{"name": ...}"
};

// A file's text in the project's layout: the top object one field a line, a list of objects under it
// one object a line, everything deeper on the line of its parent; numbers in their shortest exact form.
std::string formatJson(const OrderedJson& value);

}  // namespace engine
