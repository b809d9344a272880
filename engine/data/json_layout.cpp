// Writing a data file back over its own text: unchanged values are copied byte for byte, changed
// containers keep their own brackets, separators and line breaks around the members they still hold.
#include "engine/data/json_layout.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "engine/data/json_builder.h"

namespace engine {

namespace {

using detail::JsonSpan;

// The readers take numbers as floats: a value that is exactly a float is written in the shortest
// form that reads back as that float (1.2f, not 1.2000000476837158).
std::string numberText(const OrderedJson& v) {
  if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  const double d = v.get<double>();
  const float f = static_cast<float>(d);
  if (std::abs(d) >= 1e15 || d == std::floor(d) || static_cast<double>(f) != d) return shortNumber(d);
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, f);
  return ec == std::errc() ? std::string(buf, end) : shortNumber(d);
}

std::string quoted(const std::string& key) { return OrderedJson(key).dump(); }

std::string inlineText(const OrderedJson& v, bool braceSpace) {
  if (v.is_object()) {
    if (v.empty()) return "{}";
    std::string s = braceSpace ? "{ " : "{";
    bool first = true;
    for (const auto& [k, member] : v.items()) {
      s += (first ? "" : ", ") + quoted(k) + ": " + inlineText(member, braceSpace);
      first = false;
    }
    return s + (braceSpace ? " }" : "}");
  }
  if (v.is_array()) {
    std::string s = "[";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ", " : "") + inlineText(v[i], braceSpace);
    return s + "]";
  }
  if (v.is_number()) return numberText(v);
  return v.dump();
}

bool allObjects(const OrderedJson& list) {
  return std::all_of(list.begin(), list.end(), [](const OrderedJson& e) { return e.is_object(); });
}

// `depth` 0 is the file's own object: a field a line; a list of objects in it takes an object a line.
std::string block(const OrderedJson& v, const std::string& indent, int depth, bool braceSpace) {
  const std::string inner = indent + "  ";
  if (depth == 0 && v.is_object() && !v.empty()) {
    std::string s = "{\n";
    bool first = true;
    for (const auto& [k, member] : v.items()) {
      s += (first ? "" : ",\n") + inner + quoted(k) + ": " + block(member, inner, 1, braceSpace);
      first = false;
    }
    return s + "\n" + indent + "}";
  }
  if (depth == 1 && v.is_array() && !v.empty() && allObjects(v)) {
    std::string s = "[\n";
    for (std::size_t i = 0; i < v.size(); ++i) s += (i ? ",\n" : "") + inner + inlineText(v[i], braceSpace);
    return s + "\n" + indent + "]";
  }
  return inlineText(v, braceSpace);
}

const std::string* nameOf(const OrderedJson& v) {
  if (!v.is_object()) return nullptr;
  auto it = v.find("name");
  return it != v.end() && it->is_string() ? it->get_ptr<const std::string*>() : nullptr;
}

// For each new item, the old item it continues (-1: a new one): the same name, else the same place
// when the list kept its length, else the first unused equal item.
std::vector<long> pairItems(const OrderedJson& now, const OrderedJson& was) {
  std::vector<long> pair(now.size(), -1);
  std::vector<bool> used(was.size(), false);
  auto take = [&](std::size_t j, std::size_t i) {
    pair[j] = static_cast<long>(i);
    used[i] = true;
  };
  for (std::size_t j = 0; j < now.size(); ++j) {
    const std::string* name = nameOf(now[j]);
    if (!name) continue;
    for (std::size_t i = 0; i < was.size(); ++i)
      if (!used[i] && nameOf(was[i]) && *nameOf(was[i]) == *name) {
        take(j, i);
        break;
      }
  }
  for (std::size_t j = 0; j < now.size(); ++j) {
    if (pair[j] >= 0) continue;
    if (now.size() == was.size() && !used[j] && !nameOf(was[j]) == !nameOf(now[j])) {
      take(j, j);
      continue;
    }
    for (std::size_t i = 0; i < was.size(); ++i)
      if (!used[i] && was[i] == now[j]) {
        take(j, i);
        break;
      }
  }
  return pair;
}

class Writer {
public:
  Writer(std::string_view text, bool braceSpace) : text_(text), braceSpace_(braceSpace) {}

  std::string emit(const OrderedJson& now, const OrderedJson& was, const JsonSpan& span, int depth) const {
    if (now == was) return slice(span.begin, span.end);
    const bool kept = !was.empty() && !now.empty() && !span.items.empty();
    if (kept && now.is_object() && was.is_object()) return emitObject(now, was, span, depth);
    if (kept && now.is_array() && was.is_array()) return emitArray(now, was, span, depth);
    return block(now, indentAt(span.begin), depth, spaced(span));
  }

private:
  std::string slice(std::size_t a, std::size_t b) const { return std::string(text_.substr(a, b - a)); }

  // The white space that opens the line `at` stands on.
  std::string indentAt(std::size_t at) const {
    std::size_t line = text_.rfind('\n', at == 0 ? 0 : at - 1);
    line = line == std::string_view::npos ? 0 : line + 1;
    std::size_t end = line;
    while (end < text_.size() && (text_[end] == ' ' || text_[end] == '\t')) ++end;
    return slice(line, end);
  }

  // An object written "{ "a": 1 }"; anything else follows the file.
  bool spaced(const JsonSpan& span) const {
    if (text_[span.begin] != '{' || span.end - span.begin < 3) return braceSpace_;
    return text_[span.begin + 1] == ' ';
  }

  // Between two members or items, as this container writes it: its own first separator, else its
  // opening's white space after a comma.
  std::string typicalSeparator(const JsonSpan& span, std::size_t firstStart) const {
    if (span.items.size() >= 2) {
      const JsonSpan& second = span.items[1];
      return slice(span.items[0].end, text_[span.begin] == '{' ? second.keyBegin : second.begin);
    }
    const std::string open = slice(span.begin + 1, firstStart);
    return open.find('\n') != std::string::npos ? "," + open : ", ";
  }

  std::string emitObject(const OrderedJson& now, const OrderedJson& was, const JsonSpan& span, int depth) const {
    const std::vector<JsonSpan>& members = span.items;
    const std::string separator = typicalSeparator(span, members[0].keyBegin);
    const std::string colon = slice(members[0].keyEnd, members[0].begin);
    std::string s = slice(span.begin, members[0].keyBegin);
    bool first = true;
    for (const auto& [key, value] : now.items()) {
      long old = -1, i = 0;
      for (const auto& [wasKey, wasValue] : was.items()) {
        if (wasKey == key) old = i;
        ++i;
      }
      if (!first) s += old >= 1 ? slice(members[old - 1].end, members[old].keyBegin) : separator;
      first = false;
      if (old >= 0) {
        const JsonSpan& m = members[static_cast<std::size_t>(old)];
        s += slice(m.keyBegin, m.begin) + emit(value, was.at(key), m, depth + 1);
      } else {
        s += quoted(key) + colon + block(value, indentAt(members[0].keyBegin), depth + 1, spaced(span));
      }
    }
    return s + slice(members.back().end, span.end);
  }

  std::string emitArray(const OrderedJson& now, const OrderedJson& was, const JsonSpan& span, int depth) const {
    const std::vector<JsonSpan>& items = span.items;
    const std::string separator = typicalSeparator(span, items[0].begin);
    const bool itemSpace = spaced(items[0]);
    const std::vector<long> pair = pairItems(now, was);
    std::string s = slice(span.begin, items[0].begin);
    for (std::size_t j = 0; j < now.size(); ++j) {
      const long old = pair[j];
      if (j > 0) s += old >= 1 ? slice(items[old - 1].end, items[old].begin) : separator;
      if (old >= 0) s += emit(now[j], was[static_cast<std::size_t>(old)], items[static_cast<std::size_t>(old)], depth + 1);
      else s += inlineText(now[j], itemSpace);
    }
    return s + slice(items.back().end, span.end);
  }

  std::string_view text_;
  bool braceSpace_;
};

std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

}  // namespace

JsonLayout::JsonLayout() = default;
JsonLayout::~JsonLayout() = default;
JsonLayout::JsonLayout(JsonLayout&&) noexcept = default;
JsonLayout& JsonLayout::operator=(JsonLayout&&) noexcept = default;

std::optional<JsonLayout> JsonLayout::read(std::string_view text, const std::string& file, Problems& problems) {
  const std::size_t before = problems.count();
  detail::JsonBuilder<OrderedJson> builder(text, file, problems);
  OrderedJson::sax_parse(text.begin(), text.end(), &builder, OrderedJson::input_format_t::json, true, false);
  if (builder.failed || problems.count() != before) return std::nullopt;
  JsonLayout layout;
  layout.text_ = std::string(text);
  layout.value_ = std::move(builder.root);
  if (builder.spansKept) layout.root_ = std::make_unique<detail::JsonSpan>(std::move(builder.rootSpan));
  layout.braceSpace_ = count(text, "{ \"") > count(text, "{\"");
  return layout;
}

std::string JsonLayout::write(const OrderedJson& value) const {
  if (!root_) return formatJson(value);
  const Writer writer(text_, braceSpace_);
  return text_.substr(0, root_->begin) + writer.emit(value, value_, *root_, 0) + text_.substr(root_->end);
}

std::string formatJson(const OrderedJson& value) { return block(value, "", 0, false) + "\n"; }

}  // namespace engine
