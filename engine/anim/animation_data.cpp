#include "engine/anim/animation_data.h"

#include <algorithm>
#include <filesystem>
#include <sstream>
#include <vector>

#include "engine/data/data.h"

namespace engine {

namespace {

// Kept well inside what a float holds, so a stored value never turns infinite.
constexpr Range kClipLength{0.001, 600};   // seconds
constexpr Range kKeyValue{-1e5, 1e5};      // degrees or world units
// The lower bound keeps out zero and negative speeds, so data cannot freeze a state or run it
// backwards.
constexpr Range kStateSpeed{0.01, 100};    // times the clip's own speed
constexpr Range kExitTime{0, 1000};        // fractions of the clip
constexpr Range kBlend{0, 600};            // seconds

// Degrees about X, then Y, then Z (axes of the parent).
glm::quat eulerDegrees(float x, float y, float z) {
  // The rightmost factor acts first. With x = 90 and z = 90, the X turn takes +Y to +Z and the Z
  // turn leaves it there; in the opposite order +Y would end at -X.
  return glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1)) * glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0));
}

// For checks made after the rows have been walked, when no row reader is at hand: "/0" extends the
// track's own pointer to its first key.
void problemAtFirstKey(DataReader& rows, const std::string& message) {
  rows.problems().add(rows.file(), rows.pointer() + "/0", message);
}

// Reads a track's rows [time, x, y, z]; returns false (with problems noted) when a row is broken.
bool readRows(DataReader& rows, float length, bool loop, std::vector<float>& times, std::vector<glm::vec3>& values) {
  // Refusing an empty list here is what allows the front() and back() calls after the loop.
  if (!rows.raw().is_array() || rows.raw().empty()) {
    rows.fail("expected a list of keys [seconds, x, y, z]");
    return false;
  }
  bool ok = true;
  rows.items([&](DataReader& row, std::size_t) {
    // Once a row is broken the rest are skipped. The broken key was not stored, so comparing later
    // times with times.back() could mislead, and one report per track is enough.
    if (!ok) return;
    // One range covers all four numbers, the time included; the clip's length then limits the time
    // much more tightly.
    auto r = row.numbersIn(4, 4, kKeyValue);
    if (!r) {
      row.fail("expected a key [seconds, x, y, z] of four numbers from " + shortNumber(kKeyValue.min) + " to " +
               shortNumber(kKeyValue.max));
      ok = false;
      return;
    }
    const float t = (*r)[0];
    // The small allowance absorbs rounding at the end: in a clip of 1 s a key at 1.00005 passes
    // and one at 1.001 does not. Times must also rise strictly, so no two keys of a track share a
    // moment.
    if (t < 0 || t > length + 1e-4f) {
      row.fail("key time " + shortNumber(t) + " s lies outside the clip (0 to its length)");
      ok = false;
    } else if (!times.empty() && t <= times.back()) {
      row.fail("key times must increase");
      ok = false;
    } else {
      times.push_back(t);
      values.emplace_back((*r)[1], (*r)[2], (*r)[3]);
    }
  });
  if (!ok) return false;
  if (loop && times.front() > 0) {
    problemAtFirstKey(rows, "a looping clip's track must start at 0 s");
    return false;
  }
  // A looping track closes on its first key.
  if (loop && times.back() < length - 1e-4f) {
    // For a length of 2 s and keys at 0 and 1.5, this adds a key at 2 with the value from 0, so
    // the last half second leads back to the start. A lone key at 0 becomes a constant track of
    // two keys. A last key within 0.0001 s of the end counts as closing already and keeps its own
    // value.
    times.push_back(length);
    values.push_back(values.front());
  }
  return true;
}

// Accepts "NAME", "!NAME" and "NAME op NUMBER". Words are split at spaces only, so "Jump==2" is
// looked up whole as a name. The parameter is stored as an index into c.parameters, which must
// therefore be filled already and keep its order afterwards.
bool parseCondition(const std::string& text, const Controller& c, DataReader& w, Condition& out) {
  std::istringstream in(text);
  std::string name, op, value, rest;
  in >> name >> op >> value >> rest;
  // The mark must touch the name: "! Running" leaves an empty name, which no declared parameter
  // has.
  bool negate = !name.empty() && name[0] == '!';
  if (negate) name.erase(0, 1);
  int index = -1;
  for (std::size_t i = 0; i < c.parameters.size(); ++i)
    if (c.parameters[i].name == name) index = static_cast<int>(i);
  if (index < 0) {
    w.fail("condition \"" + text + "\" names no declared parameter");
    return false;
  }
  out.parameter = index;
  const ParameterKind kind = c.parameters[static_cast<std::size_t>(index)].kind;
  // A bare name tests a bool or a trigger. An int has no true or false reading here, so it must be
  // compared.
  if (op.empty()) {
    if (kind == ParameterKind::Int) {
      w.fail("condition \"" + text + "\": an int parameter needs a comparison such as \"" + name + " == 1\"");
      return false;
    }
    if (negate && kind == ParameterKind::Trigger) {
      w.fail("condition \"" + text + "\": a trigger cannot be negated");
      return false;
    }
    out.mode = negate ? Condition::Mode::IfNot : Condition::Mode::If;
    return true;
  }
  // A fourth word lands in rest, so "Jump == 2 3" is refused instead of being read as "Jump == 2".
  if (kind != ParameterKind::Int || negate || !rest.empty() || value.empty()) {
    w.fail("condition \"" + text + "\": only an int parameter is compared, as \"NAME == 2\"");
    return false;
  }
  if (op == "==") out.mode = Condition::Mode::Equals;
  else if (op == "!=") out.mode = Condition::Mode::NotEqual;
  else if (op == ">") out.mode = Condition::Mode::Greater;
  else if (op == "<") out.mode = Condition::Mode::Less;
  else {
    w.fail("condition \"" + text + "\": unknown comparison \"" + op + "\" (==, !=, > or <)");
    return false;
  }
  try {
    // stoi stops at the first character it cannot use: "2.5" yields 2 with used = 1 of 3
    // characters. Comparing the lengths catches that, and the throw joins stoi's own errors for
    // text without digits and for numbers too large for an int.
    std::size_t used = 0;
    out.threshold = std::stoi(value, &used);
    if (used != value.size()) throw std::invalid_argument(value);
  } catch (const std::exception&) {
    w.fail("condition \"" + text + "\": \"" + value + "\" is not a whole number");
    return false;
  }
  return true;
}

void readParameters(DataReader& root, Controller& c) {
  const bool listed = root.array("parameters", [&](DataReader& p, std::size_t) {
    if (!p.raw().is_object()) {
      p.fail("expected a parameter {\"name\", \"kind\"}");
      return;
    }
    ParameterDef def;
    def.name = p.text("name", "");
    if (def.name.empty()) {
      p.fail("name", "missing (the parameter's name)");
      p.has("kind");
      p.has("default");
      return;
    }
    def.id = parameterId(def.name);
    const auto kind = p.enumeration<ParameterKind>(
        "kind", {{"bool", ParameterKind::Bool}, {"int", ParameterKind::Int}, {"trigger", ParameterKind::Trigger}},
        required);
    if (!kind) {
      p.has("default");
      return;
    }
    def.kind = *kind;
    if (p.has("default")) {
      // The raw type is checked before the typed read, so a mismatch gets a message about the
      // parameter's kind. Defaults are stored as ints, a bool as 1 or 0. A trigger matches neither
      // branch, so giving it a default is an error.
      const auto& d = p.raw()["default"];
      if (d.is_boolean() && def.kind == ParameterKind::Bool) def.defaultValue = p.boolean("default", false) ? 1 : 0;
      else if (d.is_number_integer() && def.kind == ParameterKind::Int) def.defaultValue = p.integer("default", 0);
      else p.fail("default", "does not fit the parameter's kind");
    }
    // Comparing ids instead of names also catches two different names with the same hash, which a
    // lookup by id could not tell apart.
    for (const auto& other : c.parameters)
      if (other.id == def.id) p.fail("name", "\"" + def.name + "\" is declared twice");
    c.parameters.push_back(std::move(def));
  });
  if (!listed && !root.has("parameters")) root.fail("parameters", "expected a list of {\"name\", \"kind\"}");
}

// Turns "from" into state indexes, with ANY_STATE standing for "*". The caller must have checked
// that the key exists. An unknown name is reported and left out while the others are still
// resolved.
std::vector<int> readFrom(DataReader& t, const LayerDef& layer) {
  std::vector<std::string> names;
  const auto& from = t.raw()["from"];
  if (from.is_string()) names.push_back(from.get<std::string>());
  else if (from.is_array())
    for (const auto& f : from)
      if (f.is_string()) names.push_back(f.get<std::string>());
  if (names.empty()) {
    t.fail("from", "expected a state name, a list of them, or \"*\" for any state");
    return {};
  }
  std::vector<int> out;
  for (const auto& n : names) {
    if (n == "*") {
      out.push_back(Transition::ANY_STATE);
      continue;
    }
    int s = -1;
    for (std::size_t i = 0; i < layer.states.size(); ++i)
      if (layer.states[i].name == n) s = static_cast<int>(i);
    if (s < 0) t.fail("from", "no state \"" + n + "\" in layer \"" + layer.name + "\"");
    else out.push_back(s);
  }
  return out;
}

int stateNamed(const LayerDef& layer, const std::string& name) {
  for (std::size_t i = 0; i < layer.states.size(); ++i)
    if (layer.states[i].name == name) return static_cast<int>(i);
  return -1;
}

// Reads the shared settings once into base, then adds one Transition for each source: from
// ["Idle", "Run"] to "Jump" gives two, alike except for their from index. The layer's states must
// be complete, since both ends are stored as indexes.
void readTransition(DataReader& t, LayerDef& layer, const Controller& c) {
  if (!t.raw().is_object()) {
    t.fail("expected a transition object");
    return;
  }
  Transition base;
  base.to = t.has("to") && t.raw()["to"].is_string() ? stateNamed(layer, t.raw()["to"].get<std::string>()) : -1;
  if (base.to < 0) {
    t.fail("to", "names no state of this layer");
    // The results are dropped, so these calls matter only for what has() does to the reader on
    // this early exit; the same pattern recurs at the other early returns.
    for (const char* k : {"from", "when", "exitTime", "duration", "toSelf"}) t.has(k);
    return;
  }
  t.array("when", [&](DataReader& w, std::size_t) {
    Condition cond;
    if (!w.isText()) w.fail("expected a condition such as \"Running\" or \"JumpNumber == 2\"");
    else if (parseCondition(*w.asText(), c, w, cond)) base.conditions.push_back(cond);
  }, false);
  // Presence is kept in its own flag because 0 is a valid exit time and could not also mean
  // "none".
  if (t.has("exitTime")) {
    base.hasExitTime = true;
    base.exitTime = t.number("exitTime", 0.0f, kExitTime);
  }
  base.duration = t.number("duration", base.duration, kBlend);
  base.canTransitionToSelf = t.boolean("toSelf", base.canTransitionToSelf);
  if (base.conditions.empty() && !base.hasExitTime) t.fail("needs a condition or an exit time");
  if (!t.has("from")) {
    t.fail("from", "missing (a state, a list of states, or \"*\")");
    return;
  }
  for (int f : readFrom(t, layer)) {
    Transition tr = base;
    tr.from = f;
    layer.transitions.push_back(std::move(tr));
  }
}

void readLayer(DataReader& l, std::size_t li, const ClipResolver& clips, Controller& c) {
  if (!l.raw().is_object()) {
    l.fail("expected a layer object");
    return;
  }
  LayerDef layer;
  layer.name = l.text("name", "Layer " + std::to_string(li));
  layer.weight = l.number("weight", layer.weight, {0, 1});
  l.array("mask", [&](DataReader& b, std::size_t) {
    if (auto name = b.asText()) layer.mask.push_back(*name);
  }, false);
  const bool hasStates = l.array("states", [&](DataReader& s, std::size_t) {
    if (!s.raw().is_object() || !s.has("name") || !s.raw()["name"].is_string()) {
      if (s.raw().is_object()) s.fail("name", "missing (the state's name)");
      else s.fail("expected a state object");
      for (const char* k : {"clip", "speed"}) if (s.raw().is_object()) s.has(k);
      return;
    }
    StateDef state;
    state.name = s.text("name", "");
    if (s.has("clip")) {
      const std::string clip = s.text("clip", "");
      if (s.raw()["clip"].is_string()) state.clip = clips(clip, s, "clip");
    }
    state.speed = s.number("speed", state.speed, kStateSpeed);
    layer.states.push_back(std::move(state));
  }, false);
  if (!hasStates || layer.states.empty()) {
    if (!hasStates || l.raw()["states"].empty()) l.fail("states", "expected a list of states");
    for (const char* k : {"default", "transitions"}) l.has(k);
    return;
  }
  if (l.has("default")) {
    const auto& d = l.raw()["default"];
    const int s = d.is_string() ? stateNamed(layer, d.get<std::string>()) : -1;
    if (s < 0) l.fail("default", "names no state of this layer");
    else layer.defaultState = s;
  }
  l.array("transitions", [&](DataReader& t, std::size_t) { readTransition(t, layer, c); }, false);
  c.layers.push_back(std::move(layer));
}

// Drops the folder and everything from the first dot of the file name: "clips/run.anim.json" has
// the stem "run.anim" and ends as "run".
std::string clipName(const std::string& source) {
  std::string name = std::filesystem::path(source).stem().string();
  if (auto pos = name.find('.'); pos != std::string::npos) name.resize(pos);
  return name;
}

std::shared_ptr<Clip> readClip(const DataDocument& doc, Problems& problems) {
  const std::size_t before = problems.count();
  DataReader r(doc, problems);
  auto clip = std::make_shared<Clip>();
  clip->name = clipName(doc.file);
  if (!r.has("length")) r.fail("length", "expected the clip's length in seconds, from " + shortNumber(kClipLength.min) +
                                          " to " + shortNumber(kClipLength.max));
  clip->length = r.number("length", clip->length, kClipLength);
  clip->loop = r.boolean("loop", false);
  if (problems.count() != before) return nullptr;
  if (!r.has("rotations") && !r.has("positions")) r.fail("rotations", "a clip needs rotation or position tracks");
  r.entries("rotations", [&](const std::string& bone, DataReader& rows) {
    Clip::RotationTrack track;
    track.bone = bone;
    std::vector<glm::vec3> degrees;
    if (!readRows(rows, clip->length, clip->loop, track.times, degrees)) return;
    for (const auto& d : degrees) track.values.push_back(eulerDegrees(d.x, d.y, d.z));
    clip->rotations.push_back(std::move(track));
  }, false);
  r.entries("positions", [&](const std::string& bone, DataReader& rows) {
    Clip::PositionTrack track;
    track.bone = bone;
    if (!readRows(rows, clip->length, clip->loop, track.times, track.values)) return;
    clip->positions.push_back(std::move(track));
  }, false);
  r.finish();
  if (problems.count() != before) return nullptr;
  clip->prepare();
  return clip;
}

std::shared_ptr<Controller> readController(const DataDocument& doc, const ClipResolver& clips, Problems& problems) {
  const std::size_t before = problems.count();
  DataReader r(doc, problems);
  auto c = std::make_shared<Controller>();
  c->name = std::filesystem::path(doc.file).stem().string();
  readParameters(r, *c);
  const bool listed = r.array("layers", [&](DataReader& l, std::size_t i) { readLayer(l, i, clips, *c); }, false);
  if (!listed || doc.root["layers"].empty()) r.fail("layers", "expected a list of layers, the base first");
  r.finish();
  if (problems.count() != before) return nullptr;
  return c;
}

}  // namespace

std::shared_ptr<Clip> parseClip(const std::string& text, const std::string& source, Problems& problems) {
  auto doc = parseDataText(text, source, problems);
  return doc ? readClip(*doc, problems) : nullptr;
}

std::shared_ptr<Controller> parseController(const std::string& text, const std::string& source,
                                            const ClipResolver& clips, Problems& problems) {
  auto doc = parseDataText(text, source, problems);
  return doc ? readController(*doc, clips, problems) : nullptr;
}

std::shared_ptr<const Clip> AnimationLibrary::clip(const std::string& path, Problems& problems) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  if (broken_.count(path)) return nullptr;
  auto doc = loadDataFile(path, problems);
  std::shared_ptr<const Clip> c = doc ? readClip(*doc, problems) : nullptr;
  if (c) clips_.emplace(path, c);
  else broken_.insert(path);
  return c;
}

std::shared_ptr<const Controller> AnimationLibrary::controller(const std::string& path, Problems& problems) {
  if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
  if (broken_.count(path)) return nullptr;
  auto doc = loadDataFile(path, problems);
  // A state's clip is a name ("hero_run" is clips/hero_run.json beside the controller) that stays
  // inside that folder.
  const std::filesystem::path folder = std::filesystem::path(path).parent_path() / "clips";
  ClipResolver resolve = [&](const std::string& name, DataReader& state, std::string_view key) {
    auto file = resolveInside(folder, name + ".json", state, key);
    std::shared_ptr<const Clip> found = file ? clip(file->string(), state.problems()) : nullptr;
    if (file && !found) state.fail(key, "the clip \"" + name + "\" cannot be read");
    return found;
  };
  std::shared_ptr<const Controller> c = doc ? readController(*doc, resolve, problems) : nullptr;
  if (c) controllers_.emplace(path, c);
  else broken_.insert(path);
  return c;
}

}  // namespace engine

