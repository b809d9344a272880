#include "engine/anim/animation_data.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <vector>

namespace engine {

namespace {

using nlohmann::json;

// Collects "SOURCE: PLACE: what" messages so a designer sees every broken field at once.
struct Problems {
  std::string source;
  std::vector<std::string> list;
  void add(const std::string& where, const std::string& what) { list.push_back(source + ": " + where + ": " + what); }
  bool any() const { return !list.empty(); }
  std::string text() const {
    std::string s;
    for (const auto& p : list) s += (s.empty() ? "" : "\n") + p;
    return s;
  }
};

std::optional<json> parseJson(const std::string& text, Problems& problems) {
  try {
    json root = json::parse(text);
    if (!root.is_object()) {
      problems.list.push_back(problems.source + ": the file must hold one JSON object");
      return std::nullopt;
    }
    return root;
  } catch (const json::parse_error& e) {
    std::size_t line = 1, col = 1;
    for (std::size_t i = 0; i + 1 < e.byte && i < text.size(); ++i) {
      if (text[i] == '\n') {
        ++line;
        col = 1;
      } else {
        ++col;
      }
    }
    problems.list.push_back(problems.source + ":" + std::to_string(line) + ":" + std::to_string(col) + ": not valid JSON");
    return std::nullopt;
  }
}

bool readText(const std::string& path, std::string& text) {
  std::ifstream in(path);
  if (!in) return false;
  std::stringstream ss;
  ss << in.rdbuf();
  text = ss.str();
  return true;
}

// Degrees about X, then Y, then Z (axes of the parent).
glm::quat eulerDegrees(float x, float y, float z) {
  return glm::angleAxis(glm::radians(z), glm::vec3(0, 0, 1)) * glm::angleAxis(glm::radians(y), glm::vec3(0, 1, 0)) *
         glm::angleAxis(glm::radians(x), glm::vec3(1, 0, 0));
}

// Reads a track's rows [time, x, y, z]; returns false (with problems noted) when a row is broken.
bool readRows(const json& rows, const std::string& where, float length, bool loop, Problems& problems,
              std::vector<float>& times, std::vector<glm::vec3>& values) {
  if (!rows.is_array() || rows.empty()) {
    problems.add(where, "expected a list of keys [seconds, x, y, z]");
    return false;
  }
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string at = where + "/" + std::to_string(i);
    const json& r = rows[i];
    if (!r.is_array() || r.size() != 4 || !r[0].is_number() || !r[1].is_number() || !r[2].is_number() || !r[3].is_number()) {
      problems.add(at, "expected a key [seconds, x, y, z] of four numbers");
      return false;
    }
    float t = r[0].get<float>();
    if (!std::isfinite(t) || t < 0 || t > length + 1e-4f) {
      problems.add(at, "key time " + std::to_string(t) + " s lies outside the clip (0 to its length)");
      return false;
    }
    if (!times.empty() && t <= times.back()) {
      problems.add(at, "key times must increase");
      return false;
    }
    times.push_back(t);
    values.emplace_back(r[1].get<float>(), r[2].get<float>(), r[3].get<float>());
  }
  if (loop && times.front() > 0) {
    problems.add(where + "/0", "a looping clip's track must start at 0 s");
    return false;
  }
  // A looping track closes on its first key.
  if (loop && times.back() < length - 1e-4f) {
    times.push_back(length);
    values.push_back(values.front());
  }
  return true;
}

const json* member(const json& obj, const char* key) {
  auto it = obj.find(key);
  return it == obj.end() ? nullptr : &*it;
}

bool parseCondition(const std::string& text, const Controller& c, const std::string& where, Problems& problems,
                    Condition& out) {
  std::istringstream in(text);
  std::string name, op, value, rest;
  in >> name >> op >> value >> rest;
  bool negate = !name.empty() && name[0] == '!';
  if (negate) name.erase(0, 1);
  int index = -1;
  for (std::size_t i = 0; i < c.parameters.size(); ++i)
    if (c.parameters[i].name == name) index = static_cast<int>(i);
  if (index < 0) {
    problems.add(where, "condition \"" + text + "\" names no declared parameter");
    return false;
  }
  out.parameter = index;
  const ParameterKind kind = c.parameters[static_cast<std::size_t>(index)].kind;
  if (op.empty()) {
    if (kind == ParameterKind::Int) {
      problems.add(where, "condition \"" + text + "\": an int parameter needs a comparison such as \"" + name + " == 1\"");
      return false;
    }
    if (negate && kind == ParameterKind::Trigger) {
      problems.add(where, "condition \"" + text + "\": a trigger cannot be negated");
      return false;
    }
    out.mode = negate ? Condition::Mode::IfNot : Condition::Mode::If;
    return true;
  }
  if (kind != ParameterKind::Int || negate || !rest.empty() || value.empty()) {
    problems.add(where, "condition \"" + text + "\": only an int parameter is compared, as \"NAME == 2\"");
    return false;
  }
  if (op == "==") out.mode = Condition::Mode::Equals;
  else if (op == "!=") out.mode = Condition::Mode::NotEqual;
  else if (op == ">") out.mode = Condition::Mode::Greater;
  else if (op == "<") out.mode = Condition::Mode::Less;
  else {
    problems.add(where, "condition \"" + text + "\": unknown comparison \"" + op + "\" (==, !=, > or <)");
    return false;
  }
  try {
    std::size_t used = 0;
    out.threshold = std::stoi(value, &used);
    if (used != value.size()) throw std::invalid_argument(value);
  } catch (const std::exception&) {
    problems.add(where, "condition \"" + text + "\": \"" + value + "\" is not a whole number");
    return false;
  }
  return true;
}

void readParameters(const json& root, Controller& c, Problems& problems) {
  const json* params = member(root, "parameters");
  if (!params || !params->is_array()) {
    problems.add("/parameters", "expected a list of {\"name\", \"kind\"}");
    return;
  }
  for (std::size_t i = 0; i < params->size(); ++i) {
    const std::string at = "/parameters/" + std::to_string(i);
    const json& p = (*params)[i];
    const json* name = p.is_object() ? member(p, "name") : nullptr;
    const json* kind = p.is_object() ? member(p, "kind") : nullptr;
    if (!name || !name->is_string() || name->get<std::string>().empty()) {
      problems.add(at + "/name", "missing (the parameter's name)");
      continue;
    }
    ParameterDef def;
    def.name = name->get<std::string>();
    def.id = parameterId(def.name);
    const std::string k = kind && kind->is_string() ? kind->get<std::string>() : "";
    if (k == "bool") def.kind = ParameterKind::Bool;
    else if (k == "int") def.kind = ParameterKind::Int;
    else if (k == "trigger") def.kind = ParameterKind::Trigger;
    else {
      problems.add(at + "/kind", "expected \"bool\", \"int\" or \"trigger\"");
      continue;
    }
    if (const json* d = member(p, "default")) {
      if (d->is_boolean() && def.kind == ParameterKind::Bool) def.defaultValue = d->get<bool>() ? 1 : 0;
      else if (d->is_number_integer() && def.kind == ParameterKind::Int) def.defaultValue = d->get<int>();
      else problems.add(at + "/default", "does not fit the parameter's kind");
    }
    for (const auto& other : c.parameters)
      if (other.id == def.id) problems.add(at + "/name", "\"" + def.name + "\" is declared twice");
    c.parameters.push_back(std::move(def));
  }
}

std::vector<int> readFrom(const json& from, const LayerDef& layer, const std::string& where, Problems& problems) {
  std::vector<std::string> names;
  if (from.is_string()) names.push_back(from.get<std::string>());
  else if (from.is_array())
    for (const auto& f : from)
      if (f.is_string()) names.push_back(f.get<std::string>());
  if (names.empty()) {
    problems.add(where, "expected a state name, a list of them, or \"*\" for any state");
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
    if (s < 0) problems.add(where, "no state \"" + n + "\" in layer \"" + layer.name + "\"");
    else out.push_back(s);
  }
  return out;
}

void readLayer(const json& l, const std::string& at, int li, const ClipResolver& clips, Controller& c, Problems& problems) {
  LayerDef layer;
  if (!l.is_object()) {
    problems.add(at, "expected a layer object");
    return;
  }
  if (const json* n = member(l, "name"); n && n->is_string()) layer.name = n->get<std::string>();
  else layer.name = "Layer " + std::to_string(li);
  if (const json* w = member(l, "weight")) {
    if (w->is_number() && w->get<float>() >= 0 && w->get<float>() <= 1) layer.weight = w->get<float>();
    else problems.add(at + "/weight", "expected a number from 0 to 1");
  }
  if (const json* m = member(l, "mask")) {
    if (!m->is_array()) problems.add(at + "/mask", "expected a list of bone names");
    else
      for (const auto& b : *m)
        if (b.is_string()) layer.mask.push_back(b.get<std::string>());
        else problems.add(at + "/mask", "expected a list of bone names");
  }
  const json* states = member(l, "states");
  if (!states || !states->is_array() || states->empty()) {
    problems.add(at + "/states", "expected a list of states");
    return;
  }
  for (std::size_t i = 0; i < states->size(); ++i) {
    const std::string sat = at + "/states/" + std::to_string(i);
    const json& s = (*states)[i];
    const json* name = s.is_object() ? member(s, "name") : nullptr;
    if (!name || !name->is_string()) {
      problems.add(sat + "/name", "missing (the state's name)");
      continue;
    }
    StateDef state;
    state.name = name->get<std::string>();
    if (const json* clip = member(s, "clip")) {
      std::string err;
      if (!clip->is_string()) problems.add(sat + "/clip", "expected a clip name");
      else if (!(state.clip = clips(clip->get<std::string>(), err))) problems.add(sat + "/clip", err);
    }
    if (const json* sp = member(s, "speed")) {
      if (sp->is_number() && sp->get<float>() > 0) state.speed = sp->get<float>();
      else problems.add(sat + "/speed", "expected a number above 0");
    }
    layer.states.push_back(std::move(state));
  }
  if (const json* d = member(l, "default")) {
    int s = -1;
    for (std::size_t i = 0; i < layer.states.size(); ++i)
      if (d->is_string() && layer.states[i].name == d->get<std::string>()) s = static_cast<int>(i);
    if (s < 0) problems.add(at + "/default", "names no state of this layer");
    else layer.defaultState = s;
  }
  if (const json* ts = member(l, "transitions")) {
    if (!ts->is_array()) problems.add(at + "/transitions", "expected a list of transitions");
    else
      for (std::size_t i = 0; i < ts->size(); ++i) {
        const std::string tat = at + "/transitions/" + std::to_string(i);
        const json& t = (*ts)[i];
        if (!t.is_object()) {
          problems.add(tat, "expected a transition object");
          continue;
        }
        Transition base;
        const json* to = member(t, "to");
        base.to = -1;
        for (std::size_t k = 0; to && to->is_string() && k < layer.states.size(); ++k)
          if (layer.states[k].name == to->get<std::string>()) base.to = static_cast<int>(k);
        if (base.to < 0) {
          problems.add(tat + "/to", "names no state of this layer");
          continue;
        }
        if (const json* when = member(t, "when")) {
          if (!when->is_array()) problems.add(tat + "/when", "expected a list of conditions");
          else
            for (std::size_t k = 0; k < when->size(); ++k) {
              Condition cond;
              const std::string cat = tat + "/when/" + std::to_string(k);
              if (!(*when)[k].is_string()) problems.add(cat, "expected a condition such as \"Running\" or \"JumpNumber == 2\"");
              else if (parseCondition((*when)[k].get<std::string>(), c, cat, problems, cond)) base.conditions.push_back(cond);
            }
        }
        if (const json* e = member(t, "exitTime")) {
          if (e->is_number() && e->get<float>() >= 0) {
            base.hasExitTime = true;
            base.exitTime = e->get<float>();
          } else {
            problems.add(tat + "/exitTime", "expected a fraction of the clip, 0 or more");
          }
        }
        if (const json* d = member(t, "duration")) {
          if (d->is_number() && d->get<float>() >= 0) base.duration = d->get<float>();
          else problems.add(tat + "/duration", "expected seconds, 0 or more");
        }
        if (const json* self = member(t, "toSelf")) {
          if (self->is_boolean()) base.canTransitionToSelf = self->get<bool>();
          else problems.add(tat + "/toSelf", "expected true or false");
        }
        if (base.conditions.empty() && !base.hasExitTime) problems.add(tat, "needs a condition or an exit time");
        const json* from = member(t, "from");
        if (!from) {
          problems.add(tat + "/from", "missing (a state, a list of states, or \"*\")");
          continue;
        }
        for (int f : readFrom(*from, layer, tat + "/from", problems)) {
          Transition tr = base;
          tr.from = f;
          layer.transitions.push_back(std::move(tr));
        }
      }
  }
  c.layers.push_back(std::move(layer));
}

}  // namespace

std::shared_ptr<Clip> parseClip(const std::string& text, const std::string& source, std::string& error) {
  Problems problems{source, {}};
  auto root = parseJson(text, problems);
  if (!root) {
    error = problems.text();
    return nullptr;
  }
  auto clip = std::make_shared<Clip>();
  clip->name = std::filesystem::path(source).stem().string();
  if (auto pos = clip->name.find('.'); pos != std::string::npos) clip->name.resize(pos);
  const json* length = member(*root, "length");
  if (!length || !length->is_number() || !(length->get<float>() > 0)) problems.add("/length", "expected the clip's length in seconds, above 0");
  else clip->length = length->get<float>();
  if (const json* loop = member(*root, "loop")) {
    if (loop->is_boolean()) clip->loop = loop->get<bool>();
    else problems.add("/loop", "expected true or false");
  }
  if (problems.any()) {
    error = problems.text();
    return nullptr;
  }
  const json* rot = member(*root, "rotations");
  const json* pos = member(*root, "positions");
  if (!rot && !pos) problems.add("/rotations", "a clip needs rotation or position tracks");
  if (rot && !rot->is_object()) problems.add("/rotations", "expected an object of bone name: keys");
  if (pos && !pos->is_object()) problems.add("/positions", "expected an object of bone name: keys");
  if (rot && rot->is_object())
    for (auto it = rot->begin(); it != rot->end(); ++it) {
      Clip::RotationTrack track;
      track.bone = it.key();
      std::vector<glm::vec3> degrees;
      if (!readRows(it.value(), "/rotations/" + it.key(), clip->length, clip->loop, problems, track.times, degrees)) continue;
      for (const auto& d : degrees) track.values.push_back(eulerDegrees(d.x, d.y, d.z));
      clip->rotations.push_back(std::move(track));
    }
  if (pos && pos->is_object())
    for (auto it = pos->begin(); it != pos->end(); ++it) {
      Clip::PositionTrack track;
      track.bone = it.key();
      if (!readRows(it.value(), "/positions/" + it.key(), clip->length, clip->loop, problems, track.times, track.values)) continue;
      clip->positions.push_back(std::move(track));
    }
  if (problems.any()) {
    error = problems.text();
    return nullptr;
  }
  clip->prepare();
  return clip;
}

std::shared_ptr<Controller> parseController(const std::string& text, const std::string& source,
                                            const ClipResolver& clips, std::string& error) {
  Problems problems{source, {}};
  auto root = parseJson(text, problems);
  if (!root) {
    error = problems.text();
    return nullptr;
  }
  auto c = std::make_shared<Controller>();
  c->name = std::filesystem::path(source).stem().string();
  readParameters(*root, *c, problems);
  const json* layers = member(*root, "layers");
  if (!layers || !layers->is_array() || layers->empty()) problems.add("/layers", "expected a list of layers, the base first");
  else
    for (std::size_t i = 0; i < layers->size(); ++i)
      readLayer((*layers)[i], "/layers/" + std::to_string(i), static_cast<int>(i), clips, *c, problems);
  if (problems.any()) {
    error = problems.text();
    return nullptr;
  }
  return c;
}

std::shared_ptr<const Clip> AnimationLibrary::clip(const std::string& path, std::string& error) {
  if (auto it = clips_.find(path); it != clips_.end()) return it->second;
  std::string text;
  if (!readText(path, text)) {
    error = path + ": cannot open the file";
    return nullptr;
  }
  std::shared_ptr<const Clip> c = parseClip(text, path, error);
  if (c) clips_.emplace(path, c);
  return c;
}

std::shared_ptr<const Controller> AnimationLibrary::controller(const std::string& path, std::string& error) {
  if (auto it = controllers_.find(path); it != controllers_.end()) return it->second;
  std::string text;
  if (!readText(path, text)) {
    error = path + ": cannot open the file";
    return nullptr;
  }
  const std::filesystem::path folder = std::filesystem::path(path).parent_path() / "clips";
  ClipResolver resolve = [&](const std::string& name, std::string& err) {
    return clip((folder / (name + ".json")).string(), err);
  };
  std::shared_ptr<const Controller> c = parseController(text, path, resolve, error);
  if (c) controllers_.emplace(path, c);
  return c;
}

}  // namespace engine
