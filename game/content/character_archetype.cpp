#include "game/content/character_archetype.h"

namespace Quorral::content {

namespace {

// Movement and timing must be positive: a zero speed would leave a move, a throw or a return running
// for ever.
constexpr engine::Range kSpeed{0.01, 10000};
constexpr engine::Range kTurnSpeed{0, 10000};

// A swing speed of zero never turns the pivot toward the aim, so the held body would never leave.
float swingSpeed(engine::DataReader& s, std::string_view key, std::optional<float> def) {
  float v = s.number(key, def);
  if (!(v > 0.0f) || v > 10000.0f) {
    s.fail(key, "must be above 0 and at most 10000 degrees per second (a swing that does not turn never releases)");
    return 1.0f;
  }
  return v;
}

}  // namespace

void readCharacterFields(engine::DataReader& c, CharacterArchetype& a, bool overriding,
                         engine::AnimationLibrary& animations) {
  auto given = [overriding](auto v) { return overriding ? std::optional(v) : std::nullopt; };
  a.runningSpeed = c.number("runningSpeed", given(a.runningSpeed), kSpeed);
  a.walkingSpeed = c.number("walkingSpeed", given(a.walkingSpeed), kSpeed);
  a.fadingSpeed = c.number("fadingSpeed", given(a.fadingSpeed), kSpeed);
  a.bodyRadius = c.number("bodyRadius", a.bodyRadius, {0.05, 5});
  a.bodyHeight = c.number("bodyHeight", a.bodyHeight, {0.2, 10});
  a.colour = c.colour("colour", a.colour);
  // Once read the path is a full one, so an override reads it only when it names its own.
  if (!overriding || c.has("controller")) {
    a.controllerPath = c.reference("controller", dataDirectory(), a.controllerPath).string();
    a.controller = nullptr;
    if (!a.controllerPath.empty() && !(a.controller = animations.controller(a.controllerPath, c.problems())))
      c.fail("controller", "the controller " + a.controllerPath + " has problems");
  }
  a.targetForEnemies = c.vec3("targetForEnemies", a.targetForEnemies, {-10, 10});
  a.targetForCamera = c.vec3("targetForCamera", a.targetForCamera, {-10, 10});
}

void readLassoFields(engine::DataReader& s, LassoArchetype& l, bool overriding, const PhysicsLayers& layers) {
  auto given = [overriding](auto v) { return overriding ? std::optional(v) : std::nullopt; };
  LassoTuning& t = l.tuning;
  t.maxThrowDistance = s.number("maxThrowDistance", given(t.maxThrowDistance), {0.1, 1000});
  t.throwingSpeed = s.number("throwingSpeed", given(t.throwingSpeed), kSpeed);
  t.attractionSpeed = s.number("attractionSpeed", given(t.attractionSpeed), kSpeed);
  t.enemyRotatingSpeed = swingSpeed(s, "enemyRotatingSpeed", given(t.enemyRotatingSpeed));
  t.dynamicObjectRotatingSpeed = swingSpeed(s, "dynamicObjectRotatingSpeed", given(t.dynamicObjectRotatingSpeed));
  if (!overriding || s.has("triggerLayer")) {
    l.triggerLayer = s.integer("triggerLayer", l.triggerLayer, {0, 31});
    // The lasso's volumes go on a layer the world's layer file knows, so its pairs are the ones meant.
    if (layers.names[static_cast<std::size_t>(l.triggerLayer)].empty())
      s.fail("triggerLayer", "layer " + std::to_string(l.triggerLayer) + " is not named in physics_layers.json");
  }
  l.rotatorThrow = s.vec3("rotatorThrow", l.rotatorThrow, {-360, 360});
  l.rotatorAttraction = s.vec3("rotatorAttraction", l.rotatorAttraction, {-360, 360});
  t.throwObjectForce = s.number("throwObjectForce", given(t.throwObjectForce), kTurnSpeed);
  t.hitLayers = s.mask("hitLayers", given(t.hitLayers));
  s.child("receiver", [&](engine::DataReader& v) {
    l.availableLayers = v.mask("availableLayers", given(l.availableLayers));
    l.receiverRadius = v.number("radius", given(l.receiverRadius), {0.05, 10});
  }, !overriding);
  s.child("destroyer", [&](engine::DataReader& v) {
    l.destroyerRadius = v.number("radius", given(l.destroyerRadius), {0.05, 10});
  }, !overriding);
  l.swingRadius = s.number("swingRadius", l.swingRadius, {0.1, 10});
  l.swingHeight = s.number("swingHeight", l.swingHeight, {0, 10});
  s.child("rope", [&](engine::DataReader& v) {
    l.ropeRadius = v.number("radius", l.ropeRadius, {0.001, 1});
    l.loopRadius = v.number("loopRadius", l.loopRadius, {0.05, 5});
    l.loopThickness = v.number("loopThickness", l.loopThickness, {0.001, 1});
    l.loopTilt = v.number("loopTilt", l.loopTilt, {0, 90});
    l.ropeColour = v.colour("colour", l.ropeColour);
  });
  s.child("trail", [&](engine::DataReader& v) {
    l.trailTime = v.number("time", l.trailTime, {0, 10});
    l.trailWidth = v.number("width", l.trailWidth, {0, 10});
    l.trailColour = v.colour("colour", l.trailColour);
  });
}

CharacterArchetype readCharacterArchetype(const engine::DataDocument& doc, const PhysicsLayers& layers,
                                          engine::AnimationLibrary& animations, engine::Problems& problems) {
  CharacterArchetype a;
  engine::DataReader r(doc, problems);
  r.child("character", [&](engine::DataReader& c) { readCharacterFields(c, a, false, animations); }, true);
  r.child("lasso", [&](engine::DataReader& s) { readLassoFields(s, a.lasso, false, layers); }, true);
  r.finish();
  return a;
}

std::optional<CharacterArchetype> loadCharacterArchetype(const std::string& path, const PhysicsLayers& layers,
                                                         engine::AnimationLibrary& animations,
                                                         engine::Problems& problems) {
  const std::size_t before = problems.count();
  auto doc = engine::loadDataFile(path, problems);
  if (!doc) return std::nullopt;
  CharacterArchetype a = readCharacterArchetype(*doc, layers, animations, problems);
  if (problems.count() != before) return std::nullopt;
  return a;
}

}  // namespace Quorral::content
