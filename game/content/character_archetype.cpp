#include "game/content/character_archetype.h"

#include "engine/anim/animation_data.h"

namespace Quorral::content {

namespace {

// Movement and timing must be positive: a zero speed would leave a move, a throw or a return running
// for ever.
constexpr engine::Range kSpeed{0.01, 10000};
constexpr engine::Range kTurnSpeed{0, 10000};

}  // namespace

CharacterArchetype readCharacterArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  CharacterArchetype a;
  engine::DataReader r(doc, problems);
  r.child("character", [&](engine::DataReader& c) {
    a.runningSpeed = c.number("runningSpeed", engine::required, kSpeed);
    a.walkingSpeed = c.number("walkingSpeed", engine::required, kSpeed);
    a.fadingSpeed = c.number("fadingSpeed", engine::required, kSpeed);
    a.bodyRadius = c.number("bodyRadius", a.bodyRadius, {0.05, 5});
    a.bodyHeight = c.number("bodyHeight", a.bodyHeight, {0.2, 10});
    a.colour = c.colour("colour", a.colour);
    a.controllerPath = c.reference("controller", dataDirectory(), a.controllerPath).string();
  }, true);

  auto& l = a.lasso;
  r.child("lasso", [&](engine::DataReader& s) {
    l.maxThrowDistance = s.number("maxThrowDistance", engine::required, {0.1, 1000});
    l.throwingSpeed = s.number("throwingSpeed", engine::required, kSpeed);
    l.attractionSpeed = s.number("attractionSpeed", engine::required, kSpeed);
    l.enemyRotatingSpeed = s.number("enemyRotatingSpeed", engine::required, kTurnSpeed);
    l.dynamicObjectRotatingSpeed = s.number("dynamicObjectRotatingSpeed", engine::required, kTurnSpeed);
    l.throwObjectForce = s.number("throwObjectForce", engine::required, kTurnSpeed);
    l.hitLayers = s.mask("hitLayers", engine::required);
    s.child("receiver", [&](engine::DataReader& v) {
      l.availableLayers = v.mask("availableLayers", engine::required);
      l.receiverRadius = v.number("radius", engine::required, {0.05, 10});
    }, true);
    s.child("destroyer", [&](engine::DataReader& v) { l.destroyerRadius = v.number("radius", engine::required, {0.05, 10}); },
            true);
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
  }, true);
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
