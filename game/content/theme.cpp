#include "game/content/theme.h"

#include <algorithm>
#include <filesystem>

#include "game/content/data_folder.h"

namespace Quorral::content {

namespace {

constexpr const char* FORMAT = "quorral-theme";
constexpr int VERSION = 1;

glm::vec3 rgb(engine::DataReader& r, std::string_view key, const glm::vec3& def) {
  return glm::vec3(r.colour(key, glm::vec4(def, 1)));
}

DressingPiece readPiece(engine::DataReader& r, std::uint32_t seed) {
  DressingPiece p;
  r.allowNotes();
  std::string kindName = r.text("kind", engine::required);
  bool known = false;
  for (const auto& [name, kind] : dressingKindNames())
    if (name == kindName) {
      p.kind = kind;
      known = true;
    }
  if (!known && r.has("kind")) {
    std::string list;
    for (const auto& [name, kind] : dressingKindNames()) list += (list.empty() ? "\"" : ", \"") + std::string(name) + "\"";
    r.fail("kind", "no dressing of the kind \"" + kindName + "\" (" + list + ")");
  }
  p.weight = r.number("weight", 1, {0.001, 1000});
  if (r.has("scale")) {
    engine::DataReader scale(r.raw().at("scale"), r.file(), r.pointer() + "/scale", r.problems());
    if (auto v = scale.asNumbers(2, 2, {0.05, 100})) {
      p.scale = {(*v)[0], (*v)[1]};
      if (p.scale.y < p.scale.x) scale.fail("expected the smallest size first");
    }
  }
  p.glow = r.number("glow", 0, {0, 1});
  p.smoothness = r.number("smoothness", 0.1f, {0, 1});
  std::map<std::string, glm::vec4> colours;
  if (r.has("colours"))
    r.entries("colours", [&](const std::string& part, engine::DataReader& value) {
      const auto& parts = dressingParts(p.kind);
      if (known && std::none_of(parts.begin(), parts.end(), [&](const DressingPart& d) { return d.name == part; })) {
        std::string list;
        for (const DressingPart& d : parts) list += (list.empty() ? "\"" : ", \"") + d.name + "\"";
        value.fail("a " + kindName + " has no part \"" + part + "\" (" + list + ")");
        return;
      }
      // A fourth number: how much the part glows.
      if (auto c = value.asNumbers(3, 4, {0, 1})) colours[part] = {(*c)[0], (*c)[1], (*c)[2], c->size() > 3 ? (*c)[3] : 0.0f};
    });
  r.finish();
  DressingShape shape = dressingMesh(p.kind, colours, seed);
  p.radius = shape.reach;
  p.mesh = engine::makeMesh(std::move(shape.mesh));
  return p;
}

void readPieces(engine::DataReader& r, std::vector<DressingPiece>& out, std::uint32_t seed) {
  r.array("pieces", [&](engine::DataReader& item, std::size_t i) {
    out.push_back(readPiece(item, seed + static_cast<std::uint32_t>(i)));
  });
}

}  // namespace

const Theme& plainTheme() {
  static const Theme plain;
  return plain;
}

std::string themesDirectory() { return dataPath("themes"); }

std::optional<Theme> readTheme(const std::string& path, engine::Problems& problems) {
  const std::size_t before = problems.count();
  auto doc = engine::loadDataFile(path, problems);
  if (!doc) return std::nullopt;
  engine::DataReader r(*doc, problems);
  r.allowNotes();
  const std::string format = r.text("format", engine::required);
  if (r.has("format") && format != FORMAT) {
    r.fail("format", std::string("expected \"") + FORMAT + "\" (got \"" + format + "\")");
    return std::nullopt;
  }
  r.integer("version", engine::required, {VERSION, VERSION});
  Theme t;
  t.name = std::filesystem::path(path).stem().string();
  r.child("palette", [&](engine::DataReader& p) {
    p.allowNotes();
    t.ground = p.colour("ground", t.ground);
    t.ramps = p.colour("ramps", t.ground);
    t.walls = p.colour("walls", t.ground);
    t.pits = p.colour("pits", t.pits);
    if (p.has("path")) t.path = p.colour("path", glm::vec4(1));
  });
  t.land = r.child("land", [&](engine::DataReader& l) {
    l.allowNotes();
    t.floor = l.colour("floor", engine::required);
    t.cliffs = l.colour("cliffs", engine::required);
    t.floorDepth = l.number("floorDepth", t.floorDepth, {1, 200});
    t.floorSmoothness = l.number("floorSmoothness", t.floorSmoothness, {0, 1});
  });
  r.child("sky", [&](engine::DataReader& s) {
    s.allowNotes();
    ThemeSky& k = t.sky;
    k.top = rgb(s, "top", k.top);
    k.horizon = rgb(s, "horizon", k.horizon);
    k.bottom = rgb(s, "bottom", k.horizon);
    k.ambientSky = rgb(s, "ambientSky", k.ambientSky);
    k.ambientGround = rgb(s, "ambientGround", k.ambientGround);
    k.fog = rgb(s, "fog", k.horizon);
    k.fogStart = s.number("fogStart", k.fogStart, {0, 1000});
    k.fogEnd = s.number("fogEnd", k.fogEnd, {1, 2000});
    if (k.fogEnd <= k.fogStart) s.fail("fogEnd", "expected more than fogStart (" + engine::shortNumber(k.fogStart) + ")");
  });
  r.child("sun", [&](engine::DataReader& s) {
    s.allowNotes();
    ThemeSun& u = t.sun;
    u.colour = rgb(s, "colour", u.colour);
    u.intensity = s.number("intensity", u.intensity, {0, 4});
    u.pitch = s.number("pitch", u.pitch, {-90, -5});
    u.yaw = s.number("yaw", u.yaw, {-360, 360});
    u.shadowStrength = s.number("shadowStrength", u.shadowStrength, {0, 1});
  });
  r.child("dressing", [&](engine::DataReader& d) {
    d.allowNotes();
    ThemeDressing& g = t.dressing;
    g.seed = static_cast<std::uint32_t>(d.integer("seed", 1, {0, 2147483647}));
    g.spacing = d.number("spacing", g.spacing, {1, 100});
    g.margin = d.number("margin", g.margin, {0, 100});
    g.reach = d.number("reach", g.reach, {0, 500});
    readPieces(d, g.pieces, g.seed);
    d.child("backdrop", [&](engine::DataReader& b) {
      b.allowNotes();
      g.backdropCount = b.integer("count", 0, {0, 200});
      g.backdropNear = b.number("near", g.backdropNear, {10, 1000});
      g.backdropFar = b.number("far", g.backdropFar, {10, 1000});
      if (g.backdropFar < g.backdropNear) b.fail("far", "expected at least near (" + engine::shortNumber(g.backdropNear) + ")");
      readPieces(b, g.backdrop, g.seed * 7919u);
    });
  });
  r.finish();
  if (problems.count() != before) return std::nullopt;
  return t;
}

}  // namespace Quorral::content
