#include "game/content/hazard_archetypes.h"

namespace Quorral::content {

namespace {

template <class T>
T readWith(const engine::DataDocument& doc, engine::Problems& problems, void (*read)(engine::DataReader&, T&)) {
  return engine::readDocument(doc, problems, [read](engine::DataReader& r) {
    T a{};
    read(r, a);
    return a;
  });
}

EnemyArchetype readFigure(engine::DataReader& r) {
  EnemyArchetype figure;
  r.child("figure", [&](engine::DataReader& f) { figure = readEnemyArchetype(f); }, true);
  return figure;
}

constexpr double BIG = 1e6;

}  // namespace

void readMoverFields(engine::DataReader& r, MoverArchetype& a, bool overriding) {
  auto given = [overriding](auto v) { return overriding ? std::optional(v) : std::nullopt; };
  a.characterLayer = r.mask("characterLayer", given(a.characterLayer));
  a.runningSpeed = r.number("runningSpeed", given(a.runningSpeed), {0.01, BIG});
  a.walkingSpeed = r.number("walkingSpeed", given(a.walkingSpeed), {0.01, BIG});
  a.attackRange = r.number("attackRange", given(a.attackRange), {0, BIG});
  a.attackRate = r.number("attackRate", given(a.attackRate), {0, BIG});
  a.targetingSpeed = r.number("targetingSpeed", a.targetingSpeed, {0, BIG});
  a.touchRadius = r.number("touchRadius", a.touchRadius, {0.05, 10});
}

static void readMover(engine::DataReader& r, MoverArchetype& a) {
  a.figure = readFigure(r);
  readMoverFields(r, a, false);
}

MoverArchetype readMoverArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return readWith<MoverArchetype>(doc, problems, readMover);
}

std::optional<MoverArchetype> loadMoverArchetype(const std::string& path, engine::Problems& problems) {
  return engine::readDataFile<MoverArchetype>(path, problems, readMoverArchetype);
}

void readGunnerFields(engine::DataReader& r, GunnerArchetype& a, bool overriding, bool withHealth) {
  auto given = [overriding](auto v) { return overriding ? std::optional(v) : std::nullopt; };
  a.targetingSpeed = r.number("targetingSpeed", given(a.targetingSpeed), {0, BIG});
  a.timeBetweenShooting = r.number("timeBetweenShooting", given(a.timeBetweenShooting), {0.05, BIG});
  a.shootForce = r.number("shootForce", given(a.shootForce), {0.1, BIG});
  a.shootDeviation = r.number("shootDeviation", given(a.shootDeviation), {0, 10});
  if (withHealth) a.health = r.integer("health", a.health, {1, 1000});
  a.signPixels = r.number("signPixels", a.signPixels, {0, 400});
  a.aimLineWidth = r.number("aimLineWidth", a.aimLineWidth, {0, 1});
}

static void readGunner(engine::DataReader& r, GunnerArchetype& a) {
  a.figure = readFigure(r);
  readGunnerFields(r, a, false, true);
}

GunnerArchetype readGunnerArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return readWith<GunnerArchetype>(doc, problems, readGunner);
}

std::optional<GunnerArchetype> loadGunnerArchetype(const std::string& path, engine::Problems& problems) {
  return engine::readDataFile<GunnerArchetype>(path, problems, readGunnerArchetype);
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
  a.tracerSeconds = r.number("tracerSeconds", a.tracerSeconds, {0, 2});
  a.slugScale = r.number("slugScale", a.slugScale, {0.1, 10});
}

BulletArchetype readBulletArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return readWith<BulletArchetype>(doc, problems, readBullet);
}

std::optional<BulletArchetype> loadBulletArchetype(const std::string& path, engine::Problems& problems) {
  return engine::readDataFile<BulletArchetype>(path, problems, readBulletArchetype);
}

void readBombFields(engine::DataReader& r, BombArchetype& a, bool overriding) {
  auto given = [overriding](auto v) { return overriding ? std::optional(v) : std::nullopt; };
  a.damageLayerMask = r.mask("damageLayerMask", given(a.damageLayerMask));
  a.explodeRange = r.number("explodeRange", given(a.explodeRange), {0.1, 100});
  a.explodeForce = r.number("explodeForce", given(a.explodeForce), {0, BIG});
  a.radius = r.number("radius", a.radius, {0.05, 5});
  a.mass = r.number("mass", a.mass, {0.1, 10000});
}

static void readBomb(engine::DataReader& r, BombArchetype& a) { readBombFields(r, a, false); }

BombArchetype readBombArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return readWith<BombArchetype>(doc, problems, readBomb);
}

std::optional<BombArchetype> loadBombArchetype(const std::string& path, engine::Problems& problems) {
  return engine::readDataFile<BombArchetype>(path, problems, readBombArchetype);
}

void readHelicopterFields(engine::DataReader& r, HelicopterArchetype& a, bool overriding) {
  auto given = [overriding](auto v) { return overriding ? std::optional(v) : std::nullopt; };
  a.speedMultyply = r.number("speedMultyply", given(a.speedMultyply), {0.01, BIG});
  a.rotorSpeed = r.number("rotorSpeed", a.rotorSpeed, {0, BIG});
  a.colour = r.colour("colour", a.colour);
}

static void readHelicopter(engine::DataReader& r, HelicopterArchetype& a) { readHelicopterFields(r, a, false); }

HelicopterArchetype readHelicopterArchetype(const engine::DataDocument& doc, engine::Problems& problems) {
  return readWith<HelicopterArchetype>(doc, problems, readHelicopter);
}

std::optional<HelicopterArchetype> loadHelicopterArchetype(const std::string& path, engine::Problems& problems) {
  return engine::readDataFile<HelicopterArchetype>(path, problems, readHelicopterArchetype);
}

}  // namespace Quorral::content
