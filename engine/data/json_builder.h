// The parser's events made into a document (engine/data only): a key given twice and nesting too deep
// are reported, and where each value stands in the text is kept for writing the file back as it was
// laid out (json_layout.cpp). The text is the library's to parse; the spans are found from its events.
#pragma once

#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/data/data.h"

namespace engine::detail {

// Where one value stands in the text: [begin, end) bytes; a member of an object also has its key's.
struct JsonSpan {
  std::size_t begin = 0, end = 0;
  std::size_t keyBegin = 0, keyEnd = 0;
  std::vector<JsonSpan> items;  // an object's members or an array's items, in order
};

template <class J>
class JsonBuilder : public nlohmann::json_sax<J> {
public:
  using typename nlohmann::json_sax<J>::number_integer_t;
  using typename nlohmann::json_sax<J>::number_unsigned_t;
  using typename nlohmann::json_sax<J>::number_float_t;
  using typename nlohmann::json_sax<J>::string_t;
  using typename nlohmann::json_sax<J>::binary_t;

  JsonBuilder(std::string_view text, const std::string& file, Problems& problems)
      : text_(text), file_(file), problems_(problems) {}

  J root;
  JsonSpan rootSpan;
  bool failed = false;
  // False when the spans could not be followed (never for text the library accepts).
  bool spansKept = true;

  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  bool number_integer(number_integer_t v) override { return put(v); }
  bool number_unsigned(number_unsigned_t v) override { return put(v); }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override { return put(std::move(v)); }
  bool binary(binary_t&) override { return put(nullptr); }  // never produced by the text parser

  bool start_object(std::size_t) override { return open(J::object(), '{'); }
  bool start_array(std::size_t) override { return open(J::array(), '['); }
  bool end_object() override { return close('}'); }
  bool end_array() override { return close(']'); }

  bool key(string_t& k) override {
    Frame& f = stack_.back();
    if (!f.keys.insert(k).second)
      problems_.add(file_, f.pointer + "/" + pointerKey(k), "given twice (the first value would be lost)");
    f.key = k;
    keyBegin_ = token('"');
    keyEnd_ = pos_ = stringEnd(keyBegin_);
    return true;
  }

  bool parse_error(std::size_t position, const std::string& token, const nlohmann::detail::exception& e) override {
    Problem p;
    p.file = file_;
    // The parser counts the bytes it has read; the fault is the last of them, or for a number out of
    // range, the number it has just read.
    const std::size_t at = e.id == 406 && token.size() <= position ? position - token.size() + 1 : position;
    p.line = 1;
    p.column = 1;
    for (std::size_t i = 0; i + 1 < at && i < text_.size(); ++i) {
      if (text_[i] == '\n') {
        ++p.line;
        p.column = 1;
      } else {
        ++p.column;
      }
    }
    if (e.id == 406) {
      p.message = "the number " + token.substr(0, 40) + " is out of range";
    } else {
      // "...syntax error while parsing value - unexpected ','; expected ..." -> the part after " - ".
      std::string what = e.what();
      auto dash = what.find(" - ");
      p.message = "not valid JSON" + (dash == std::string::npos ? "" : " (" + what.substr(dash + 3, 120) + ")");
    }
    problems_.add(std::move(p));
    failed = true;
    return false;
  }

private:
  struct Frame {
    J* value;
    JsonSpan* span;
    std::string pointer;
    std::set<std::string> keys;
    std::string key;
  };

  static bool separator(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == ',' || c == ':'; }

  // The start of the next token: between two tokens of valid JSON stand only white space and at most
  // one ',' or ':'. `expected` (0: a scalar) is checked, so a span never lands on the wrong byte.
  std::size_t token(char expected) {
    std::size_t p = pos_;
    while (p < text_.size() && separator(text_[p])) ++p;
    const char c = p < text_.size() ? text_[p] : '\0';
    const bool fits = expected ? c == expected : c == '"' || c == '-' || (c >= '0' && c <= '9') || c == 't' || c == 'f' || c == 'n';
    if (!fits) spansKept = false;
    return p;
  }
  std::size_t stringEnd(std::size_t p) const {
    for (++p; p < text_.size(); ++p) {
      if (text_[p] == '\\') ++p;
      else if (text_[p] == '"') return p + 1;
    }
    return text_.size();
  }
  // A number or a literal runs to the next separator or closing bracket.
  std::size_t scalarEnd(std::size_t p) const {
    if (p < text_.size() && text_[p] == '"') return stringEnd(p);
    while (p < text_.size() && !separator(text_[p]) && text_[p] != ']' && text_[p] != '}') ++p;
    return p;
  }

  std::string childPointer() const {
    if (stack_.empty()) return "";
    const Frame& f = stack_.back();
    if (f.value->is_array()) return f.pointer + "/" + std::to_string(f.value->size());
    return f.pointer + "/" + pointerKey(f.key);
  }

  JsonSpan* placeSpan(std::size_t begin) {
    if (stack_.empty()) {
      rootSpan.begin = begin;
      return &rootSpan;
    }
    JsonSpan& s = stack_.back().span->items.emplace_back();
    s.begin = begin;
    if (stack_.back().value->is_object()) {
      s.keyBegin = keyBegin_;
      s.keyEnd = keyEnd_;
    }
    return &s;
  }

  J* place(J&& v) {
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    Frame& f = stack_.back();
    if (f.value->is_array()) {
      f.value->push_back(std::move(v));
      return &f.value->back();
    }
    J& slot = (*f.value)[f.key];
    slot = std::move(v);
    return &slot;
  }

  bool put(J&& v) {
    const std::size_t begin = token(0);
    JsonSpan* s = placeSpan(begin);
    s->end = pos_ = scalarEnd(begin);
    place(std::move(v));
    return true;
  }

  bool open(J&& container, char bracket) {
    std::string pointer = childPointer();
    if (stack_.size() >= static_cast<std::size_t>(kMaxDataDepth)) {
      problems_.add(file_, pointer, "nested deeper than " + std::to_string(kMaxDataDepth) + " levels");
      failed = true;
      return false;
    }
    const std::size_t begin = token(bracket);
    JsonSpan* span = placeSpan(begin);
    pos_ = begin + 1;
    J* placed = place(std::move(container));
    stack_.push_back(Frame{placed, span, std::move(pointer), {}, {}});
    return true;
  }

  bool close(char bracket) {
    const std::size_t at = token(bracket);
    stack_.back().span->end = pos_ = at + 1;
    stack_.pop_back();
    return true;
  }

  std::string_view text_;
  const std::string& file_;
  Problems& problems_;
  std::vector<Frame> stack_;
  std::size_t pos_ = 0;  // just past the last token
  std::size_t keyBegin_ = 0, keyEnd_ = 0;
};

}  // namespace engine::detail
