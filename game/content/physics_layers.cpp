#include "game/content/physics_layers.h"

#include "engine/physics/physics.h"

namespace Quorral::content {

void PhysicsLayers::ignore(int a, int b) {
  masks[a] &= ~(1u << b);
  masks[b] &= ~(1u << a);
}

namespace {

// A layer given by number or by one of the file's names; -1 (with the fault reported) otherwise.
int layerOf(engine::DataReader& entry, const PhysicsLayers& layers) {
  if (entry.isText()) {
    const std::string name = *entry.asText();
    for (int n = 0; n < PhysicsLayers::COUNT; ++n)
      if (layers.names[n] == name) return n;
    entry.fail("no layer is named \"" + name + "\" under /layers");
    return -1;
  }
  if (auto n = entry.integerIn({0, PhysicsLayers::COUNT - 1})) return static_cast<int>(*n);
  entry.fail("expected a layer number from 0 to 31 or a layer name");
  return -1;
}

// "8" -> 8; -1 for anything but a layer number written plainly.
int layerKey(const std::string& key) {
  if (key.empty() || key.size() > 2) return -1;
  int n = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n < PhysicsLayers::COUNT ? n : -1;
}

}  // namespace

std::optional<PhysicsLayers> readPhysicsLayers(const engine::DataDocument& doc, engine::Problems& problems) {
  const std::size_t before = problems.count();
  PhysicsLayers layers;
  engine::DataReader r(doc, problems);
  r.entries("layers", [&](const std::string& key, engine::DataReader& value) {
    const int n = layerKey(key);
    if (n < 0) {
      value.fail("layer keys are whole numbers from 0 to 31");
      return;
    }
    if (!value.isText() || value.raw().get_ref<const std::string&>().empty()) {
      value.fail("expected the layer's name as a text");
      return;
    }
    layers.names[n] = *value.asText();
  }, false);
  r.array("ignore", [&](engine::DataReader& pair, std::size_t) {
    if (!pair.raw().is_array() || pair.raw().size() != 2) {
      pair.fail("expected a pair of two layers, such as [8, 14]");
      return;
    }
    int ab[2];
    pair.items([&](engine::DataReader& entry, std::size_t i) { ab[i] = layerOf(entry, layers); });
    if (ab[0] >= 0 && ab[1] >= 0) layers.ignore(ab[0], ab[1]);
  });
  r.finish();
  if (problems.count() != before) return std::nullopt;
  return layers;
}

std::optional<PhysicsLayers> loadPhysicsLayers(const std::string& path, engine::Problems& problems) {
  return engine::readDataFile<PhysicsLayers>(path, problems, readPhysicsLayers);
}

void applyPhysicsLayers(const PhysicsLayers& layers, engine::PhysicsWorld& world) {
  for (int a = 0; a < PhysicsLayers::COUNT; ++a)
    for (int b = a; b < PhysicsLayers::COUNT; ++b) world.setLayersCollide(a, b, layers.collide(a, b));
}

}  // namespace Quorral::content
