#include "game/content/character_archetype.h"

#include <initializer_list>

#include "engine/anim/animation_data.h"
#include "game/content/physics_layers.h"

namespace Quorral::content {

namespace {

constexpr float kMaxSpeed = 10000.0f;

// A misspelt key would otherwise silently fall back to a default; name it instead.
void rejectUnknownKeys(DataFile& file, const std::string& where, std::initializer_list<const char*> known) {
  const auto* object = file.at(where);
  if (!object) return;
  if (!object->is_object()) {
    file.fail(where.empty() ? "/" : where, "expected an object of fields");
    return;
  }
  for (auto it = object->begin(); it != object->end(); ++it) {
    bool found = false;
    for (const char* k : known) found = found || it.key() == k;
    if (!found) file.fail(where + "/" + it.key(), "unknown field");
  }
}

// A swing speed of zero never turns the pivot toward the aim, so the held body would never leave.
float turningSpeed(DataFile& file, const std::string& where) {
  float v = file.number(where);
  if (!(v > 0.0f) || v > kMaxSpeed) {
    file.fail(where, "must be above 0 and at most 10000 degrees per second (a swing that does not turn never releases)");
    return 1.0f;
  }
  return v;
}

// A point on the figure, metres from its feet.
glm::vec3 offset(DataFile& file, const std::string& where, const glm::vec3& fallback) {
  glm::vec3 v = file.vec3(where, fallback);
  if (glm::any(glm::greaterThan(glm::abs(v), glm::vec3(10.0f)))) {
    file.fail(where, "must lie within 10 metres of the figure's feet on every axis");
    return fallback;
  }
  return v;
}

// Euler angles in degrees (pitch, yaw, roll).
glm::vec3 orientation(DataFile& file, const std::string& where, const glm::vec3& fallback) {
  glm::vec3 v = file.vec3(where, fallback);
  if (glm::any(glm::greaterThan(glm::abs(v), glm::vec3(360.0f)))) {
    file.fail(where, "must be angles in degrees between -360 and 360");
    return fallback;
  }
  return v;
}

}  // namespace

CharacterArchetype readCharacterArchetype(DataFile& file) {
  CharacterArchetype a;
  rejectUnknownKeys(file, "", {"character", "lasso"});
  rejectUnknownKeys(file, "/character",
                    {"runningSpeed", "walkingSpeed", "fadingSpeed", "bodyRadius", "bodyHeight", "colour", "controller",
                     "targetForEnemies", "targetForCamera"});
  rejectUnknownKeys(file, "/lasso",
                    {"maxThrowDistance", "throwingSpeed", "attractionSpeed", "enemyRotatingSpeed",
                     "dynamicObjectRotatingSpeed", "throwObjectForce", "hitLayers", "receiver", "destroyer",
                     "swingRadius", "swingHeight", "rope", "trail", "triggerLayer", "rotatorThrow", "rotatorAttraction"});
  rejectUnknownKeys(file, "/lasso/receiver", {"availableLayers", "radius"});
  rejectUnknownKeys(file, "/lasso/destroyer", {"radius"});
  rejectUnknownKeys(file, "/lasso/rope", {"radius", "loopRadius", "loopThickness", "loopTilt", "colour"});
  rejectUnknownKeys(file, "/lasso/trail", {"time", "width", "colour"});

  // Movement and timing must be positive: a zero speed would leave a move, a throw or a return
  // running for ever.
  a.runningSpeed = file.numberIn("/character/runningSpeed", 0.01f, kMaxSpeed);
  a.walkingSpeed = file.numberIn("/character/walkingSpeed", 0.01f, kMaxSpeed);
  a.fadingSpeed = file.numberIn("/character/fadingSpeed", 0.01f, kMaxSpeed);
  a.bodyRadius = file.numberIn("/character/bodyRadius", 0.05f, 5.0f, a.bodyRadius);
  a.bodyHeight = file.numberIn("/character/bodyHeight", 0.2f, 10.0f, a.bodyHeight);
  a.colour = file.colour("/character/colour", a.colour);
  a.controllerPath = file.text("/character/controller", a.controllerPath);
  a.targetForEnemies = offset(file, "/character/targetForEnemies", a.targetForEnemies);
  a.targetForCamera = offset(file, "/character/targetForCamera", a.targetForCamera);

  auto& l = a.lasso;
  l.maxThrowDistance = file.numberIn("/lasso/maxThrowDistance", 0.1f, 1000.0f);
  l.throwingSpeed = file.numberIn("/lasso/throwingSpeed", 0.01f, kMaxSpeed);
  l.attractionSpeed = file.numberIn("/lasso/attractionSpeed", 0.01f, kMaxSpeed);
  l.enemyRotatingSpeed = turningSpeed(file, "/lasso/enemyRotatingSpeed");
  l.dynamicObjectRotatingSpeed = turningSpeed(file, "/lasso/dynamicObjectRotatingSpeed");
  l.triggerLayer = file.integer("/lasso/triggerLayer", l.triggerLayer);
  if (l.triggerLayer < 0 || l.triggerLayer > 31) file.fail("/lasso/triggerLayer", "must be a layer number 0..31");
  l.rotatorThrow = orientation(file, "/lasso/rotatorThrow", l.rotatorThrow);
  l.rotatorAttraction = orientation(file, "/lasso/rotatorAttraction", l.rotatorAttraction);
  l.throwObjectForce = file.numberIn("/lasso/throwObjectForce", 0.0f, kMaxSpeed);
  l.hitLayers = file.layerMask("/lasso/hitLayers");
  l.availableLayers = file.layerMask("/lasso/receiver/availableLayers");
  l.receiverRadius = file.numberIn("/lasso/receiver/radius", 0.05f, 10.0f);
  l.destroyerRadius = file.numberIn("/lasso/destroyer/radius", 0.05f, 10.0f);
  l.swingRadius = file.numberIn("/lasso/swingRadius", 0.1f, 10.0f, l.swingRadius);
  l.swingHeight = file.numberIn("/lasso/swingHeight", 0.0f, 10.0f, l.swingHeight);
  l.ropeRadius = file.numberIn("/lasso/rope/radius", 0.001f, 1.0f, l.ropeRadius);
  l.loopRadius = file.numberIn("/lasso/rope/loopRadius", 0.05f, 5.0f, l.loopRadius);
  l.loopThickness = file.numberIn("/lasso/rope/loopThickness", 0.001f, 1.0f, l.loopThickness);
  l.loopTilt = file.numberIn("/lasso/rope/loopTilt", 0.0f, 90.0f, l.loopTilt);
  l.ropeColour = file.colour("/lasso/rope/colour", l.ropeColour);
  l.trailTime = file.numberIn("/lasso/trail/time", 0.0f, 10.0f, l.trailTime);
  l.trailWidth = file.numberIn("/lasso/trail/width", 0.0f, 10.0f, l.trailWidth);
  l.trailColour = file.colour("/lasso/trail/colour", l.trailColour);
  return a;
}

std::optional<CharacterArchetype> loadCharacterArchetype(const std::string& path, std::string& error) {
  DataFile file = DataFile::load(path);
  if (!file.ok()) {
    error = file.errorText();
    return std::nullopt;
  }
  CharacterArchetype a = readCharacterArchetype(file);
  if (!file.ok()) {
    error = file.errorText();
    return std::nullopt;
  }
  // The lasso's volumes go on a layer the world's layer file knows, so its pairs are the ones meant.
  std::string layersError;
  const std::string layersPath = dataPath("physics_layers.json");
  auto layers = loadPhysicsLayers(layersPath, layersError);
  if (!layers) {
    error = layersError;
    return std::nullopt;
  }
  if (layers->names[static_cast<std::size_t>(a.lasso.triggerLayer)].empty()) {
    error = path + ": /lasso/triggerLayer: layer " + std::to_string(a.lasso.triggerLayer) + " is not named in " +
            layersPath;
    return std::nullopt;
  }
  // One library for every hero, so the clips are read once per run.
  static engine::AnimationLibrary library;
  std::string controllerError;
  a.controller = library.controller(dataPath(a.controllerPath), controllerError);
  if (!a.controller) {
    error = path + ": /character/controller: " + controllerError;
    return std::nullopt;
  }
  return a;
}

}  // namespace Quorral::content
