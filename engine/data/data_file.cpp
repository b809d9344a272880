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
#include "engine/data/json_builder.h"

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
  // The separator depends on the text so far being empty, which leaves no newline at either end.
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
    // One pass over the input, so the '~' of an escape is not escaped again: "a/b~c" gives
    // "a~1b~0c".
    if (c == '~') out += "~0";
    else if (c == '/') out += "~1";
    else out += c;
  }
  return out;
}

std::optional<json> parseJsonText(std::string_view text, const std::string& file, Problems& problems) {
  const std::size_t before = problems.count();
  detail::JsonBuilder<json> builder(text, file, problems);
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
