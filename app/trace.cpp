#include "app/trace.h"

#include <cxxabi.h>

#include <cmath>

namespace app {

namespace {
// Three decimals: 1.23456 becomes 1235 after scaling and rounding, then 1.235.
double rounded(float x) { return std::round(static_cast<double>(x) * 1000.0) / 1000.0; }
}  // namespace

nlohmann::json traceVec(const glm::vec3& v) { return nlohmann::json::array({rounded(v.x), rounded(v.y), rounded(v.z)}); }
nlohmann::json traceVec(const glm::vec2& v) { return nlohmann::json::array({rounded(v.x), rounded(v.y)}); }

Trace::Trace(engine::Engine& engine) : engine_(engine) {
  keep(engine.scene().onComponentStarting.listen([this](engine::Component* c) {
    for (auto& b : binders_) b(*c, *this);
  }));
  engine.onTimeScaleChanged = [this](float scale) { emit("Time.TimeScale", {{"value", scale}}); };
}

Trace::~Trace() { engine_.onTimeScaleChanged = nullptr; }

OutputFile::Opened Trace::open(const std::string& path, engine::Problems& problems) {
  if (path.empty()) return OutputFile::Opened::Yes;
  return file_.open(path, "the trace", problems);
}

bool Trace::close(engine::Problems& problems) { return file_.close(problems); }

// Quorral::Character gives "Character"; a type with a further namespace, or outside Quorral, gives
// "".
std::string Trace::gameKind(const engine::Component& c) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(c).name(), nullptr, nullptr, &status), std::free);
  if (status != 0 || !name) return "";
  std::string s = name.get();
  const std::string prefix = "Quorral::";
  if (s.rfind(prefix, 0) != 0) return "";
  s = s.substr(prefix.size());
  return s.find("::") == std::string::npos ? s : "";  // helpers in nested namespaces are not game kinds
}

void Trace::keep(engine::Component& owner, engine::Subscription s) {
  // Dropped once their number has doubled, so that keeping one costs the same however long the run.
  if (owned_.size() >= 2 * ownedAfterDrop_ + 64) {
    std::erase_if(owned_, [](const Owned& o) { return !o.owner.present(); });
    ownedAfterDrop_ = owned_.size();
  }
  owned_.push_back({&owner, std::move(s)});
}

void Trace::emit(const std::string& event, nlohmann::json fields) {
  nlohmann::json line = nlohmann::json::object();
  const auto& t = engine_.time();
  line["frame"] = t.frameCount;
  line["t"] = std::round(t.unscaledTime * 10000.0) / 10000.0;
  line["event"] = event;
  for (auto& [k, v] : fields.items()) line[k] = v;
  if (file_.isOpen()) {
    file_.line(line.dump());
  } else {
    events_.push_back(line);
  }
  if (onEvent) onEvent(event);
}

void Trace::emitScene() {
  nlohmann::json nodes = nlohmann::json::array();
  // Takes itself as a parameter because a lambda cannot name itself. A node is listed once, under
  // its first game component.
  auto visit = [&](auto& self, const engine::Node& n) -> void {
    for (auto& c : n.components()) {
      std::string kind = gameKind(*c);
      if (kind.empty()) continue;
      nodes.push_back({{"name", n.name()}, {"kind", kind}, {"position", traceVec(n.position())}});
      break;
    }
    for (auto& ch : n.children()) self(self, *ch);
  };
  visit(visit, engine_.scene().root());
  visit(visit, engine_.scene().persistentRoot());
  emit("scene", {{"nodes", nodes}});
}

}  // namespace app
