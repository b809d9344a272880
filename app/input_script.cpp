#include "app/input_script.h"

#include "engine/core/file_read.h"

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/data/data.h"

namespace app {

namespace {

constexpr std::size_t kMaxScriptBytes = 16u << 20;  // hours of input; anything bigger is not a script

const char* const kFields[] = {"t", "frame", "press", "press_at", "tap", "key", "down", "up", "autoplay", "down_at", "up_at",
                               "move", "text", "wheel"};

std::string fieldList() {
  std::string list;
  for (const char* f : kFields) list += (list.empty() ? "" : ", ") + std::string(f);
  return list;
}

// "Ctrl+Shift+Z": the last name is the key, the others are held with it.
bool readChord(const std::string& chord, ScriptAction& a) {
  std::vector<engine::Key> keys;
  std::size_t from = 0;
  for (;;) {
    const std::size_t plus = chord.find('+', from + 1);
    auto k = engine::keyFromName(std::string_view(chord).substr(from, plus == std::string::npos ? plus : plus - from));
    if (!k) return false;
    keys.push_back(*k);
    if (plus == std::string::npos) break;
    from = plus + 1;
  }
  a.key = keys.back();
  keys.pop_back();
  for (engine::Key m : keys)
    if (m != engine::Key::Ctrl && m != engine::Key::Shift && m != engine::Key::Alt) return false;
  a.modifiers = keys;
  return true;
}

// Worked in double so that a recorded fraction of a pixel position gives back that very pixel.
glm::vec2 atFraction(glm::dvec2 fraction, glm::vec2 screen) { return glm::vec2(fraction * glm::dvec2(screen)); }

}  // namespace

std::optional<InputScript> InputScript::load(const std::string& path, engine::Problems& problems) {
  engine::FileRead f = engine::readRegularFile(path, kMaxScriptBytes);
  switch (f.status) {
    case engine::FileRead::Status::Read: return parse(f.text, path, problems);
    case engine::FileRead::Status::Missing: problems.add(path, "", "cannot open the input script"); break;
    case engine::FileRead::Status::NotRegular:
      problems.add(path, "", f.isFolder ? std::string("is a folder, not an input script") : f.why);
      break;
    default: problems.add(path, "", f.why); break;
  }
  return std::nullopt;
}

// When an action falls: "t" or "frame", never both, each from the start of the run to the end of the
// longest one, and no earlier than the line before of its kind.
std::string readWhen(const nlohmann::json& j, ScriptAction& a, ScriptAction& last) {
  if (j.contains("t") && j.contains("frame")) return "gives both \"t\" and \"frame\"; an action has one of them";
  if (j.contains("t")) {
    const auto& t = j["t"];
    if (!t.is_number() || !(t.get<double>() >= 0 && t.get<double>() <= kLatestScriptSecond))
      return "\"t\" must be a number of seconds from 0 to " + engine::shortNumber(kLatestScriptSecond);
    a.t = t.get<double>();
    if (a.t < last.t)
      return "\"t\" " + engine::shortNumber(a.t) + " comes before " + engine::shortNumber(last.t) + " on line " +
             std::to_string(last.line) + ": the times must not go back";
    last.t = a.t;
  } else if (j.contains("frame")) {
    engine::Problems unreported;  // integerIn only looks
    auto frame = engine::DataReader(j["frame"], "", "", unreported).integerIn({1, kLastScriptFrame});
    if (!frame) return "\"frame\" must be a whole number from 1 to " + std::to_string(kLastScriptFrame);
    a.frame = *frame;
    if (a.frame < last.frame)
      return "\"frame\" " + std::to_string(a.frame) + " comes before " + std::to_string(last.frame) + " on line " +
             std::to_string(last.line) + ": the frames must not go back";
    last.frame = a.frame;
  } else {
    return "needs a time \"t\" or a \"frame\"";
  }
  last.line = a.line;
  return "";
}

std::optional<InputScript> InputScript::parse(const std::string& text, const std::string& source,
                                              engine::Problems& problems) {
  InputScript script;
  script.source_ = source;
  std::istringstream lines(text);
  std::string raw;
  int lineNo = 0;
  ScriptAction last;  // the latest time and frame so far, and their lines
  last.t = 0;
  last.frame = 1;
  auto failAt = [&](int column, const std::string& pointer, const std::string& what) {
    problems.add(engine::Problem{source, pointer, what, lineNo, column});
    return std::nullopt;
  };
  auto fail = [&](const std::string& what) { return failAt(0, "", what); };
  while (std::getline(lines, raw)) {
    ++lineNo;
    auto first = raw.find_first_not_of(" \t\r");
    if (first == std::string::npos || raw[first] == '#') continue;
    engine::Problems parsing;
    const std::optional<nlohmann::json> parsed = engine::parseJsonText(raw, source, parsing);
    if (!parsed) {
      // The parser saw this line alone: a syntax error's column is the line's, and a key given twice has a pointer.
      const engine::Problem& p = parsing.list().front();
      return failAt(p.column, p.pointer, p.message);
    }
    const nlohmann::json& j = *parsed;
    if (!j.is_object()) return fail("not a JSON object");
    for (const auto& [key, value] : j.items())
      if (std::find(std::begin(kFields), std::end(kFields), key) == std::end(kFields))
        return failAt(0, std::string("/").append(engine::pointerKey(key)), "unknown field (" + fieldList() + ")");
    ScriptAction a;
    a.line = lineNo;
    if (std::string why = readWhen(j, a, last); !why.empty()) return fail(why);
    int kinds = 0;
    for (auto [key, kind] : {std::pair{"press", ScriptAction::Kind::Press}, std::pair{"down", ScriptAction::Kind::Down},
                             std::pair{"up", ScriptAction::Kind::Up}, std::pair{"move", ScriptAction::Kind::Move}}) {
      if (!j.contains(key)) continue;
      ++kinds;
      auto& p = j[key];
      const std::string quoted = std::string("\"") + key + "\"";
      if (!p.is_array() || p.size() != 2 || !p[0].is_number() || !p[1].is_number())
        return fail(quoted + " must be [u, v], fractions of the screen");
      a.kind = kind;
      // Checked as read, before narrowing: a huge number would not fit a float.
      const double u = p[0].get<double>(), v = p[1].get<double>();
      if (!(u >= 0 && u <= 1 && v >= 0 && v <= 1)) return fail(quoted + " fractions must lie in [0, 1]");
      a.point = {u, v};
    }
    for (auto [key, kind] : {std::pair{"down_at", ScriptAction::Kind::DownAt}, std::pair{"up_at", ScriptAction::Kind::UpAt}}) {
      if (!j.contains(key) || !j[key].is_array()) continue;
      ++kinds;
      const auto& p = j[key];
      if (p.size() != 3 || !p[0].is_number() || !p[1].is_number() || !p[2].is_number())
        return fail(std::string("\"") + key + "\" must be a name or a point [x, y, z]");
      const glm::dvec3 w(p[0].get<double>(), p[1].get<double>(), p[2].get<double>());
      if (!(std::abs(w.x) <= 1e6 && std::abs(w.y) <= 1e6 && std::abs(w.z) <= 1e6))
        return fail(std::string("\"") + key + "\" points lie within a million metres");
      a.kind = kind;
      a.world = w;
    }
    for (auto [key, kind] : {std::pair{"press_at", ScriptAction::Kind::PressAt}, std::pair{"tap", ScriptAction::Kind::Tap},
                             std::pair{"key", ScriptAction::Kind::Key}, std::pair{"down_at", ScriptAction::Kind::DownAt},
                             std::pair{"up_at", ScriptAction::Kind::UpAt},
                             std::pair{"text", ScriptAction::Kind::Text}}) {
      const bool point = kind == ScriptAction::Kind::DownAt || kind == ScriptAction::Kind::UpAt;
      if (!j.contains(key) || (point && j[key].is_array())) continue;  // a point, read above
      ++kinds;
      if (!j[key].is_string() || j[key].get<std::string>().empty())
        return fail(std::string("\"") + key + "\" must be a non-empty name");
      a.kind = kind;
      a.name = j[key].get<std::string>();
    }
    if (j.contains("wheel")) {
      ++kinds;
      if (!j["wheel"].is_number() || !(std::abs(j["wheel"].get<double>()) <= 100))
        return fail("\"wheel\" must be a number of notches, -100 to 100");
      a.kind = ScriptAction::Kind::Wheel;
      a.point.x = j["wheel"].get<double>();
    }
    if (j.contains("autoplay")) {
      ++kinds;
      if (j["autoplay"] != true) return fail("\"autoplay\" must be true");
      a.kind = ScriptAction::Kind::Autoplay;
    }
    if (kinds != 1)
      return fail("needs exactly one action: press, press_at, tap, key, down, up, down_at, up_at, move, text, wheel or autoplay");
    if (a.kind == ScriptAction::Kind::Key && !readChord(a.name, a))
      return fail("unknown key \"" + a.name +
                  "\" (a key name such as Space, Backspace, 1, 2, F1, Escape, A to Z, Delete, Enter, F5, with Ctrl+, "
                  "Shift+ or Alt+ before it)");
    script.actions_.push_back(a);
  }
  return script;
}

bool InputScript::apply(long long frame, double seconds, glm::vec2 screen, engine::InputSnapshot& s,
                        engine::Problems& problems) {
  if (releasePending_) {
    s.pointer.released = true;
    s.pointer.down = false;
    s.pointer.position = releaseAt_;
    releasePending_ = false;
  }
  constexpr double kEps = 1e-9;
  while (next_ < actions_.size()) {
    const ScriptAction& a = actions_[next_];
    const bool due = a.frame >= 0 ? frame >= a.frame : seconds + kEps >= a.t;
    if (!due) break;
    const bool held = a.kind == ScriptAction::Kind::Down || a.kind == ScriptAction::Kind::Up ||
                      a.kind == ScriptAction::Kind::DownAt || a.kind == ScriptAction::Kind::UpAt ||
                      a.kind == ScriptAction::Kind::Move;
    const bool pointless = a.kind == ScriptAction::Kind::Key || a.kind == ScriptAction::Kind::Autoplay ||
                           a.kind == ScriptAction::Kind::Text || a.kind == ScriptAction::Kind::Wheel;
    if (s.pointer.released && !pointless && !held) break;  // a press waits for the release
    ++next_;
    auto where = [&](const char* what, auto& locate) -> std::optional<glm::vec2> {
      std::optional<glm::vec2> p = locate ? locate(a.name) : std::nullopt;
      if (!p)
        problems.add(
            engine::Problem{source_, "", std::string("no ") + what + " named \"" + a.name + "\" in the scene", a.line});
      return p;
    };
    if (held) {
      std::optional<glm::vec2> at = atFraction(a.point, screen);
      if (a.world) {
        at = locateWorld ? locateWorld(glm::vec3(*a.world)) : std::nullopt;
        if (!at) {
          problems.add(engine::Problem{source_, "", "the point is not on the screen", a.line});
          return false;
        }
      } else if (a.kind == ScriptAction::Kind::DownAt || a.kind == ScriptAction::Kind::UpAt) {
        at = locateNode ? locateNode(a.name) : std::nullopt;
        if (!at) at = where("node or control", locateUi);
        if (!at) return false;
      }
      s.pointer.position = *at;
      if (a.kind == ScriptAction::Kind::Down || a.kind == ScriptAction::Kind::DownAt) {
        s.pointer.pressed = s.pointer.down = true;
      } else if (a.kind == ScriptAction::Kind::Up || a.kind == ScriptAction::Kind::UpAt) {
        s.pointer.released = true;
        s.pointer.down = false;
      }
      continue;
    }
    glm::vec2 at{0};
    switch (a.kind) {
      case ScriptAction::Kind::Key:
        s.keysPressed[static_cast<std::size_t>(a.key)] = true;
        s.keysHeld[static_cast<std::size_t>(a.key)] = true;
        for (engine::Key m : a.modifiers) s.keysHeld[static_cast<std::size_t>(m)] = true;
        continue;
      case ScriptAction::Kind::Text: s.typed += a.name; continue;
      case ScriptAction::Kind::Wheel: s.wheel += static_cast<float>(a.point.x); continue;
      case ScriptAction::Kind::Autoplay: botPlays_ = true; continue;
      case ScriptAction::Kind::Down:
      case ScriptAction::Kind::Up:
      case ScriptAction::Kind::DownAt:
      case ScriptAction::Kind::UpAt:
      case ScriptAction::Kind::Move: break;
      case ScriptAction::Kind::Press: at = atFraction(a.point, screen); break;
      case ScriptAction::Kind::PressAt: {
        auto p = where("node", locateNode);
        if (!p) return false;
        at = *p;
        break;
      }
      case ScriptAction::Kind::Tap: {
        auto p = where("UI element", locateUi);
        if (!p) return false;
        at = *p;
        break;
      }
    }
    s.pointer.pressed = true;
    s.pointer.down = true;
    s.pointer.position = at;
    releasePending_ = true;
    releaseAt_ = at;
    break;  // one press a frame
  }
  return true;
}

}  // namespace app
