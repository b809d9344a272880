/*
 * Turns a map of 32-bit integers into lines of text and back. parse cuts the text into lines,
 * skips blank and comment lines and hands the rest to readLine, which stores a good value in the
 * map or returns the fault as text. The heading that format writes is a comment line to parse, so
 * written text reads back to the same map as long as the keys pass validKey.
 */
#include "engine/store/store_format.h"

#include <charconv>
#include <limits>

namespace engine::store_format {

namespace {

// The result is a view into the caller's text, which must outlive it. Dropping a '\r' at the tail
// lets lines that end in CRLF read like the others.
std::string_view trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
  return s;
}

// Empty when the line is good; else what is wrong with it.
std::string readLine(std::string_view line, std::map<std::string, std::int32_t>& values) {
  // The first '=' splits the line. A second one lands in the value and fails there: "a=1=2" is
  // refused.
  const std::size_t eq = line.find('=');
  if (eq == std::string_view::npos) return "not Key=value";
  const std::string_view key = trim(line.substr(0, eq));
  const std::string_view text = trim(line.substr(eq + 1));
  if (!validKey(key)) return "not a valid key";
  std::int64_t v = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, v);
  // from_chars stops at the first character it can't use, so ptr must have reached the end: "12x"
  // yields 12 but is refused.
  if (text.empty() || ec != std::errc() || ptr != end) return "value of " + std::string(key) + " is not an integer";
  if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
    return "value of " + std::string(key) + " is out of the 32-bit range";
  // A key twice means the file was not written by us: the later line wins, and we say so.
  const bool repeated = !values.insert_or_assign(std::string(key), static_cast<std::int32_t>(v)).second;
  return repeated ? std::string(key) + " appears twice" : std::string();
}

}  // namespace

bool validKey(std::string_view key) {
  // A key with a leading '#' would be written as a comment line, and its value lost at the next
  // read.
  if (key.empty() || key.front() == '#') return false;
  for (unsigned char c : key)
    if (c <= ' ' || c > '~' || c == '=') return false;
  return true;
}

Parsed parse(std::string_view text) {
  Parsed out;
  int badLines = 0;
  std::size_t lineNumber = 0;
  while (!text.empty()) {
    ++lineNumber;
    const std::size_t nl = text.find('\n');
    const std::string_view raw = text.substr(0, nl);
    text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    const std::string_view line = trim(raw);
    if (line.empty() || line.front() == '#') continue;
    std::string fault = readLine(line, out.values);
    if (fault.empty()) continue;
    // Only the first fault is worded; later ones are just counted, so three bad lines end in "(and
    // 2 more bad lines)".
    if (badLines++ == 0) out.problem = "line " + std::to_string(lineNumber) + ": " + fault;
  }
  if (badLines > 1) out.problem += " (and " + std::to_string(badLines - 1) + " more bad lines)";
  return out;
}

std::string format(const std::map<std::string, std::int32_t>& values) {
  std::string out = std::string(kHeader) + ": one Key=value a line, values are 32-bit integers.\n";
  for (const auto& [key, value] : values) out += key + "=" + std::to_string(value) + "\n";
  return out;
}

}  // namespace engine::store_format
