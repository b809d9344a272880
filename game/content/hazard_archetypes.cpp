#include "game/content/hazard_archetypes.h"

namespace Quorral::content {

namespace {

// Loads `path` and reads it with `read`; nullopt with every problem in `error` when anything is wrong.
template <class T>
std::optional<T> loadWith(const std::string& path, std::string& error, T (*read)(DataFile&)) {
  DataFile file = DataFile::load(path);
  T a = read(file);
  if (!file.ok()) {
    error = file.errorText();
    return std::nullopt;
  }
  error.clear();
  return a;
}

constexpr float BIG = 1e6f;

}  // namespace

MoverArchetype readMoverArchetype(DataFile& f) {
  MoverArchetype a;
  if (!f.ok()) return a;
  failUnknownFields(f, "", {"figure", "characterLayer", "runningSpeed", "walkingSpeed", "attackRange", "attackRate",
                            "targetingSpeed", "touchRadius"});
  a.figure = readEnemyArchetype(f, "/figure");
  a.characterLayer = f.layerMask("/characterLayer");
  a.runningSpeed = f.numberIn("/runningSpeed", 0.01f, BIG);
  a.walkingSpeed = f.numberIn("/walkingSpeed", 0.01f, BIG);
  a.attackRange = f.numberIn("/attackRange", 0, BIG);
  a.attackRate = f.numberIn("/attackRate", 0, BIG);
  a.targetingSpeed = f.numberIn("/targetingSpeed", 0, BIG, a.targetingSpeed);
  a.touchRadius = f.numberIn("/touchRadius", 0.05f, 10, a.touchRadius);
  return a;
}

std::optional<MoverArchetype> loadMoverArchetype(const std::string& path, std::string& error) {
  return loadWith<MoverArchetype>(path, error, readMoverArchetype);
}

GunnerArchetype readGunnerArchetype(DataFile& f) {
  GunnerArchetype a;
  if (!f.ok()) return a;
  failUnknownFields(f, "", {"figure", "targetingSpeed", "timeBetweenShooting", "shootForce", "shootDeviation", "health"});
  a.figure = readEnemyArchetype(f, "/figure");
  a.targetingSpeed = f.numberIn("/targetingSpeed", 0, BIG);
  a.timeBetweenShooting = f.numberIn("/timeBetweenShooting", 0.05f, BIG);
  a.shootForce = f.numberIn("/shootForce", 0.1f, BIG);
  a.shootDeviation = f.numberIn("/shootDeviation", 0, 10);
  a.health = f.integer("/health", a.health);
  if (a.health < 1) f.fail("/health", "must be at least 1");
  return a;
}

std::optional<GunnerArchetype> loadGunnerArchetype(const std::string& path, std::string& error) {
  return loadWith<GunnerArchetype>(path, error, readGunnerArchetype);
}

BulletArchetype readBulletArchetype(DataFile& f) {
  BulletArchetype a;
  if (!f.ok()) return a;
  failUnknownFields(f, "", {"allowableCollisionsCount", "stuckLayers", "reboundLayers", "radius", "mass", "bounciness",
                            "afterCollisionBounciness", "afterCollisionFriction", "colour"});
  a.allowableCollisionsCount = f.integer("/allowableCollisionsCount", a.allowableCollisionsCount);
  if (a.allowableCollisionsCount < 1) f.fail("/allowableCollisionsCount", "must be at least 1");
  a.stuckLayers = f.layerMask("/stuckLayers", a.stuckLayers);
  a.reboundLayers = f.layerMask("/reboundLayers", a.reboundLayers);
  a.radius = f.numberIn("/radius", 0.01f, 1, a.radius);
  a.mass = f.numberIn("/mass", 0.001f, 100, a.mass);
  a.bounciness = f.numberIn("/bounciness", 0, 1, a.bounciness);
  a.afterCollisionBounciness = f.numberIn("/afterCollisionBounciness", 0, 1, a.afterCollisionBounciness);
  a.afterCollisionFriction = f.numberIn("/afterCollisionFriction", 0, 10, a.afterCollisionFriction);
  a.colour = f.colour("/colour", a.colour);
  return a;
}

std::optional<BulletArchetype> loadBulletArchetype(const std::string& path, std::string& error) {
  return loadWith<BulletArchetype>(path, error, readBulletArchetype);
}

BombArchetype readBombArchetype(DataFile& f) {
  BombArchetype a;
  if (!f.ok()) return a;
  failUnknownFields(f, "", {"damageLayerMask", "explodeRange", "explodeForce", "radius", "mass"});
  a.damageLayerMask = f.layerMask("/damageLayerMask");
  a.explodeRange = f.numberIn("/explodeRange", 0.1f, 100);
  a.explodeForce = f.numberIn("/explodeForce", 0, BIG);
  a.radius = f.numberIn("/radius", 0.05f, 5, a.radius);
  a.mass = f.numberIn("/mass", 0.1f, 10000, a.mass);
  return a;
}

std::optional<BombArchetype> loadBombArchetype(const std::string& path, std::string& error) {
  return loadWith<BombArchetype>(path, error, readBombArchetype);
}

HelicopterArchetype readHelicopterArchetype(DataFile& f) {
  HelicopterArchetype a;
  if (!f.ok()) return a;
  failUnknownFields(f, "", {"speedMultyply", "rotorSpeed", "colour"});
  a.speedMultyply = f.numberIn("/speedMultyply", 0.01f, BIG);
  a.rotorSpeed = f.numberIn("/rotorSpeed", 0, BIG, a.rotorSpeed);
  a.colour = f.colour("/colour", a.colour);
  return a;
}

std::optional<HelicopterArchetype> loadHelicopterArchetype(const std::string& path, std::string& error) {
  return loadWith<HelicopterArchetype>(path, error, readHelicopterArchetype);
}

}  // namespace Quorral::content
