#include "game/content/character_archetype.h"

#include "engine/anim/animation_data.h"

namespace Quorral::content {

namespace {

// Movement and timing must be positive: a zero speed would leave a move, a throw or a return running
// for ever.
constexpr engine::Range kSpeed{0.01, 10000};
constexpr engine::Range kTurnSpeed{0, 10000};

}  // namespace

void readCharacterFields(engine::DataReader& c, CharacterArchetype& a, bool overriding) {
  auto given = [overriding](auto v) { return overriding ? std::optional(v) : std::nullopt; };
  a.runningSpeed = c.number("runningSpeed", given(a.runningSpeed), kSpeed);
  a.walkingSpeed = c.number("walkingSpeed", given(a.walkingSpeed), kSpeed);
  a.fadingSpeed = c.number("fadingSpeed", given(a.fadingSpeed), kSpeed);
  a.bodyRadius = c.number("bodyRadius", a.bodyRadius, {0.05, 5});
  a.bodyHeight = c.number("bodyHeight", a.bodyHeight, {0.2, 10});
  a.colour = c.colour("colour", a.colour);
  // Once read the path is a full one, so an override reads it only when it names its own.
  if (!overriding || c.has("controller"))
    a.controllerPath = c.reference("controller", dataDirectory(), a.controllerPath).string();
}

void readLassoFields(engine::DataReader& s, LassoArchetype& l, bool overriding) {
  auto given = [overriding](auto v) { return overriding ? std::optional(v) : std::nullopt; };
  l.maxThrowDistance = s.number("maxThrowDistance", given(l.maxThrowDistance), {0.1, 1000});
  l.throwingSpeed = s.number("throwingSpeed", given(l.throwingSpeed), kSpeed);
  l.attractionSpeed = s.number("attractionSpeed", given(l.attractionSpeed), kSpeed);
  l.enemyRotatingSpeed = s.number("enemyRotatingSpeed", given(l.enemyRotatingSpeed), kTurnSpeed);
  l.dynamicObjectRotatingSpeed = s.number("dynamicObjectRotatingSpeed", given(l.dynamicObjectRotatingSpeed), kTurnSpeed);
  l.throwObjectForce = s.number("throwObjectForce", given(l.throwObjectForce), kTurnSpeed);
  l.hitLayers = s.mask("hitLayers", given(l.hitLayers));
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
    l.ropeColour = v.colour("colour", l.ropeColour);
  });
  s.child("trail", [&](engine::DataReader& v) {
    l.trailTime = v.number("time", l.trailTime, {0, 10});
    l.trailWidth = v.number("width", l.trailWidth, {0, 10});
    l.trailColour = v.colour("colour", l.trailColour);
  });
}

CharacterArchetype readCharacterArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  CharacterArchetype a;
  engine::DataReader r(doc, problems);
  r.child("character", [&](engine::DataReader& c) { readCharacterFields(c, a, false); }, true);
  r.child("lasso", [&](engine::DataReader& s) { readLassoFields(s, a.lasso, false); }, true);
  r.finish();
  return a;
}

std::optional<CharacterArchetype> loadCharacterArchetype(const std::string& path, std::string& error) {
  engine::Problems problems;
  auto doc = engine::loadDataFile(path, problems);
  CharacterArchetype a = doc ? readCharacterArchetype(*doc, problems) : CharacterArchetype{};
  if (problems.any()) {
    error = problems.text();
    return std::nullopt;
  }
  // One library for every hero, so the clips are read once per run.
  static engine::AnimationLibrary library;
  std::string controllerError;
  a.controller = library.controller(a.controllerPath, controllerError);
  if (!a.controller) {
    error = path + ": /character/controller: " + controllerError;
    return std::nullopt;
  }
  return a;
}

}  // namespace Quorral::content
