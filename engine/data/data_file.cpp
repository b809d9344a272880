// Loading a data file: safe opening, a size cap, parsing that reports where and why.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>

#include "engine/core/file_read.h"
#include "engine/core/printable.h"
#include "engine/data/data.h"

namespace engine {

using nlohmann::json;

std::string Problem::text() const {
  // Names and keys come from the file: a broken byte or a control character is shown, not sent.
  if (line > 0) {
    std::string at = file + ':' + std::to_string(line);
    if (column > 0) at.append(":").append(std::to_string(column));
    if (!pointer.empty()) at.append(": ").append(pointer);
    return printable(at.append(": ").append(message));
  }
  if (pointer.empty()) return printable(file.empty() ? message : file + ": " + message);
  return printable(file + ": " + pointer + ": " + message);
}

void Problems::add(std::string file, std::string pointer, std::string message) {
  add(Problem{std::move(file), std::move(pointer), std::move(message)});
}

void Problems::add(Problem p) {
  FileTally& tally = files_[p.file];
  const std::size_t more = std::max<std::size_t>(p.unlisted, 1);
  total_ += more;
  if (p.unlisted == 0 && tally.listed < kMaxProblemsListed) {
    ++tally.listed;
    list_.push_back(std::move(p));
    return;
  }
  if (tally.unlistedLine == SIZE_MAX) {
    tally.unlistedLine = list_.size();
    list_.push_back(Problem{p.file, "", ""});
  }
  Problem& line = list_[tally.unlistedLine];
  line.unlisted += more;
  line.message = std::to_string(line.unlisted) + (line.unlisted == 1 ? " more problem" : " more problems") +
                 ", not listed (a file lists its first " + std::to_string(kMaxProblemsListed) + ")";
}

std::string Problems::text() const {
  std::string s;
  for (const auto& p : list_) s += (s.empty() ? "" : "\n") + p.text();
  return s;
}

std::string shortNumber(double v) {
  // Whole numbers in full (1000000, not 1e+06); anything else in its shortest exact form.
  if (std::abs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<long long>(v));
  char buf[32];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
  return ec == std::errc() ? std::string(buf, end) : "?";
}

std::string pointerKey(std::string_view key) {
  std::string out;
  for (char c : key) {
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

namespace {

// Builds the document from the parser's events so it can see what the library would hide: a key given
// twice (the first value would be lost without a word) and nesting too deep to walk safely.
class Builder : public nlohmann::json_sax<json> {
public:
  Builder(std::string_view text, const std::string& file, Problems& problems)
      : text_(text), file_(file), problems_(problems) {}

  json root;
  bool failed = false;

  bool null() override { return put(nullptr); }
  bool boolean(bool v) override { return put(v); }
  bool number_integer(number_integer_t v) override { return put(v); }
  bool number_unsigned(number_unsigned_t v) override { return put(v); }
  bool number_float(number_float_t v, const string_t&) override { return put(v); }
  bool string(string_t& v) override { return put(std::move(v)); }
  bool binary(binary_t&) override { return put(nullptr); }  // never produced by the text parser

  bool start_object(std::size_t) override { return open(json::object()); }
  bool start_array(std::size_t) override { return open(json::array()); }
  bool end_object() override { return close(); }
  bool end_array() override { return close(); }

  bool key(string_t& k) override {
    Frame& f = stack_.back();
    if (!f.keys.insert(k).second)
      problems_.add(file_, f.pointer + "/" + pointerKey(k), "given twice (the first value would be lost)");
    f.key = k;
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
    json* value;
    std::string pointer;
    std::set<std::string> keys;
    std::string key;
  };

  std::string childPointer() const {
    if (stack_.empty()) return "";
    const Frame& f = stack_.back();
    if (f.value->is_array()) return f.pointer + "/" + std::to_string(f.value->size());
    return f.pointer + "/" + pointerKey(f.key);
  }

  json* place(json&& v) {
    if (stack_.empty()) {
      root = std::move(v);
      return &root;
    }
    Frame& f = stack_.back();
    if (f.value->is_array()) {
      f.value->push_back(std::move(v));
      return &f.value->back();
    }
    json& slot = (*f.value)[f.key];
    slot = std::move(v);
    return &slot;
  }

  bool put(json&& v) {
    place(std::move(v));
    return true;
  }

  bool open(json&& container) {
    std::string pointer = childPointer();
    if (stack_.size() >= static_cast<std::size_t>(kMaxDataDepth)) {
      problems_.add(file_, pointer, "nested deeper than " + std::to_string(kMaxDataDepth) + " levels");
      failed = true;
      return false;
    }
    json* placed = place(std::move(container));
    stack_.push_back(Frame{placed, std::move(pointer), {}, {}});
    return true;
  }

  bool close() {
    stack_.pop_back();
    return true;
  }

  std::string_view text_;
  const std::string& file_;
  Problems& problems_;
  std::vector<Frame> stack_;
};

}  // namespace

std::optional<json> parseJsonText(std::string_view text, const std::string& file, Problems& problems) {
  const std::size_t before = problems.count();
  Builder builder(text, file, problems);
  json::sax_parse(text.begin(), text.end(), &builder, json::input_format_t::json, true, false);
  if (builder.failed || problems.count() != before) return std::nullopt;  // or keys given twice
  return std::move(builder.root);
}

std::optional<DataDocument> parseDataText(std::string_view text, const std::string& file, Problems& problems) {
  auto root = parseJsonText(text, file, problems);
  if (!root) return std::nullopt;
  if (!root->is_object()) {
    problems.add(file, "", "the file must hold one JSON object");
    return std::nullopt;
  }
  return DataDocument{file, std::move(*root)};
}

namespace {

struct Prefetched {
  std::mutex lock;
  std::map<std::string, DataDocument> documents;
};

Prefetched& prefetched() {
  static Prefetched p;
  return p;
}

std::optional<DataDocument> takePrefetched(const std::string& path) {
  Prefetched& p = prefetched();
  const std::lock_guard<std::mutex> hold(p.lock);
  auto it = p.documents.find(path);
  if (it == p.documents.end()) return std::nullopt;
  DataDocument doc = std::move(it->second);
  p.documents.erase(it);
  return doc;
}

std::optional<DataDocument> readDataFile(const std::string& path, Problems& problems) {
  FileRead f = readRegularFile(path, kMaxDataFileBytes);
  switch (f.status) {
    case FileRead::Status::Read: return parseDataText(f.text, path, problems);
    case FileRead::Status::Missing: problems.add(path, "", "cannot open the file"); break;
    case FileRead::Status::NotRegular:
      problems.add(path, "", f.isFolder ? "is a folder, not a data file" : f.why);
      break;
    case FileRead::Status::TooBig: problems.add(path, "", f.why + " (a data file holds at most 8 MiB)"); break;
    case FileRead::Status::Failed: problems.add(path, "", f.why); break;
  }
  return std::nullopt;
}

}  // namespace

std::optional<DataDocument> loadDataFile(const std::string& path, Problems& problems) {
  if (auto doc = takePrefetched(path)) return doc;
  return readDataFile(path, problems);
}

void prefetchDataFile(const std::string& path) {
  Problems problems;
  auto doc = readDataFile(path, problems);
  if (!doc || problems.any()) return;
  Prefetched& p = prefetched();
  const std::lock_guard<std::mutex> hold(p.lock);
  p.documents.insert_or_assign(path, std::move(*doc));
}

void forgetPrefetchedData() {
  Prefetched& p = prefetched();
  const std::lock_guard<std::mutex> hold(p.lock);
  p.documents.clear();
}

std::optional<std::filesystem::path> resolveInside(const std::filesystem::path& folder, const std::string& reference,
                                                   DataReader& at, std::string_view key) {
  namespace fs = std::filesystem;
  auto refuse = [&](const std::string& why) -> std::optional<fs::path> {
    key.empty() ? at.fail(why) : at.fail(key, why);
    return std::nullopt;
  };
  if (reference.empty()) return refuse("expected the name of a file inside the data folder");
  if (reference.find('\0') != std::string::npos) return refuse("a file name cannot hold a NUL byte");
  const fs::path relative(reference);
  if (relative.has_root_path())
    return refuse("\"" + reference + "\" must be a path inside the data folder, not an absolute one");
  const fs::path normal = relative.lexically_normal();
  if (!normal.empty() && *normal.begin() == "..") return refuse("\"" + reference + "\" leads out of the data folder");
  const fs::path full = folder / normal;
  // A link inside the folder may still point out of it.
  std::error_code ec;
  const fs::path realFolder = fs::weakly_canonical(folder, ec);
  const fs::path realFull = ec ? fs::path() : fs::weakly_canonical(full, ec);
  if (!ec) {
    auto [f, r] = std::mismatch(realFolder.begin(), realFolder.end(), realFull.begin(), realFull.end());
    if (f != realFolder.end()) return refuse("\"" + reference + "\" leads out of the data folder");
  }
  return full;
}

}  // namespace engine
