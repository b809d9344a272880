#include "game/content/hazard_archetypes.h"

namespace Quorral::content {

namespace {

template <class T>
T readWith(const engine::DataDocument& doc, engine::Problems& problems, void (*read)(engine::DataReader&, T&)) {
  T a{};
  engine::DataReader r(doc, problems);
  read(r, a);
  r.finish();
  return a;
}

// Loads `path` and reads it with `read`; nullopt with every problem in `error` when anything is wrong.
template <class T>
std::optional<T> loadWith(const std::string& path, std::string& error, void (*read)(engine::DataReader&, T&)) {
  engine::Problems problems;
  T a{};
  if (auto doc = engine::loadDataFile(path, problems)) a = readWith(*doc, problems, read);
  error = problems.text();
  if (problems.any()) return std::nullopt;
  return a;
}

EnemyArchetype readFigure(engine::DataReader& r) {
  EnemyArchetype figure;
  r.child("figure", [&](engine::DataReader& f) { figure = readEnemyArchetype(f); }, true);
  return figure;
}

constexpr double BIG = 1e6;

}  // namespace

static void readMover(engine::DataReader& r, MoverArchetype& a) {
  a.figure = readFigure(r);
  a.characterLayer = r.mask("characterLayer", engine::required);
  a.runningSpeed = r.number("runningSpeed", engine::required, {0.01, BIG});
  a.walkingSpeed = r.number("walkingSpeed", engine::required, {0.01, BIG});
  a.attackRange = r.number("attackRange", engine::required, {0, BIG});
  a.attackRate = r.number("attackRate", engine::required, {0, BIG});
  a.targetingSpeed = r.number("targetingSpeed", a.targetingSpeed, {0, BIG});
  a.touchRadius = r.number("touchRadius", a.touchRadius, {0.05, 10});
}

MoverArchetype readMoverArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return readWith<MoverArchetype>(doc, problems, readMover);
}

std::optional<MoverArchetype> loadMoverArchetype(const std::string& path, std::string& error) {
  return loadWith<MoverArchetype>(path, error, readMover);
}

static void readGunner(engine::DataReader& r, GunnerArchetype& a) {
  a.figure = readFigure(r);
  a.targetingSpeed = r.number("targetingSpeed", engine::required, {0, BIG});
  a.timeBetweenShooting = r.number("timeBetweenShooting", engine::required, {0.05, BIG});
  a.shootForce = r.number("shootForce", engine::required, {0.1, BIG});
  a.shootDeviation = r.number("shootDeviation", engine::required, {0, 10});
  a.health = r.integer("health", a.health, {1, 1000});
}

GunnerArchetype readGunnerArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return readWith<GunnerArchetype>(doc, problems, readGunner);
}

std::optional<GunnerArchetype> loadGunnerArchetype(const std::string& path, std::string& error) {
  return loadWith<GunnerArchetype>(path, error, readGunner);
}

static void readBullet(engine::DataReader& r, BulletArchetype& a) {
  a.allowableCollisionsCount = r.integer("allowableCollisionsCount", a.allowableCollisionsCount, {1, 1000});
  a.stuckLayers = r.mask("stuckLayers", a.stuckLayers);
  a.reboundLayers = r.mask("reboundLayers", a.reboundLayers);
  a.radius = r.number("radius", a.radius, {0.01, 1});
  a.mass = r.number("mass", a.mass, {0.001, 100});
  a.bounciness = r.number("bounciness", a.bounciness, {0, 1});
  a.afterCollisionBounciness = r.number("afterCollisionBounciness", a.afterCollisionBounciness, {0, 1});
  a.afterCollisionFriction = r.number("afterCollisionFriction", a.afterCollisionFriction, {0, 10});
  a.colour = r.colour("colour", a.colour);
}

BulletArchetype readBulletArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return readWith<BulletArchetype>(doc, problems, readBullet);
}

std::optional<BulletArchetype> loadBulletArchetype(const std::string& path, std::string& error) {
  return loadWith<BulletArchetype>(path, error, readBullet);
}

static void readBomb(engine::DataReader& r, BombArchetype& a) {
  a.damageLayerMask = r.mask("damageLayerMask", engine::required);
  a.explodeRange = r.number("explodeRange", engine::required, {0.1, 100});
  a.explodeForce = r.number("explodeForce", engine::required, {0, BIG});
  a.radius = r.number("radius", a.radius, {0.05, 5});
  a.mass = r.number("mass", a.mass, {0.1, 10000});
}

BombArchetype readBombArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return readWith<BombArchetype>(doc, problems, readBomb);
}

std::optional<BombArchetype> loadBombArchetype(const std::string& path, std::string& error) {
  return loadWith<BombArchetype>(path, error, readBomb);
}

static void readHelicopter(engine::DataReader& r, HelicopterArchetype& a) {
  a.speedMultyply = r.number("speedMultyply", engine::required, {0.01, BIG});
  a.rotorSpeed = r.number("rotorSpeed", a.rotorSpeed, {0, BIG});
  a.colour = r.colour("colour", a.colour);
}

HelicopterArchetype readHelicopterArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return readWith<HelicopterArchetype>(doc, problems, readHelicopter);
}

std::optional<HelicopterArchetype> loadHelicopterArchetype(const std::string& path, std::string& error) {
  return loadWith<HelicopterArchetype>(path, error, readHelicopter);
}

}  // namespace Quorral::content
