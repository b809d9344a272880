#include "game/content/physics_layers.h"

#include "engine/physics/physics.h"

namespace Quorral::content {

void PhysicsLayers::ignore(int a, int b) {
  masks[a] &= ~(1u << b);
  masks[b] &= ~(1u << a);
}

namespace {

// A layer given by number or by one of the file's names; -1 (with an error recorded) otherwise.
int layerOf(DataFile& file, const PhysicsLayers& layers, const nlohmann::json& entry, const std::string& where) {
  if (entry.is_number_integer()) {
    int n = entry.get<int>();
    if (n >= 0 && n < PhysicsLayers::COUNT) return n;
  } else if (entry.is_string()) {
    auto name = entry.get<std::string>();
    for (int n = 0; n < PhysicsLayers::COUNT; ++n)
      if (layers.names[n] == name) return n;
    file.fail(where, "no layer is named \"" + name + "\" under /layers");
    return -1;
  }
  file.fail(where, "expected a layer number from 0 to 31 or a layer name");
  return -1;
}

}  // namespace

std::optional<PhysicsLayers> readPhysicsLayers(DataFile& file) {
  if (!file.ok()) return std::nullopt;
  PhysicsLayers layers;

  if (const auto* names = file.at("/layers")) {
    if (!names->is_object()) {
      file.fail("/layers", "expected an object of layer numbers to names, such as {\"8\": \"Character\"}");
    } else {
      for (auto& [key, value] : names->items()) {
        const std::string where = "/layers/" + key;
        int n = -1;
        try {
          std::size_t used = 0;
          n = std::stoi(key, &used);
          if (used != key.size()) n = -1;
        } catch (const std::exception&) {
          n = -1;
        }
        if (n < 0 || n >= PhysicsLayers::COUNT) {
          file.fail(where, "layer keys are whole numbers from 0 to 31");
        } else if (!value.is_string() || value.get<std::string>().empty()) {
          file.fail(where, "expected the layer's name as a text");
        } else {
          layers.names[n] = value.get<std::string>();
        }
      }
    }
  }

  const auto* pairs = file.at("/ignore");
  if (!pairs) {
    file.fail("/ignore", "missing (a list of layer pairs that do not collide, such as [[8, 14]])");
  } else if (!pairs->is_array()) {
    file.fail("/ignore", "expected a list of layer pairs, such as [[8, 14]]");
  } else {
    for (std::size_t i = 0; i < pairs->size(); ++i) {
      const auto& pair = (*pairs)[i];
      const std::string where = "/ignore/" + std::to_string(i);
      if (!pair.is_array() || pair.size() != 2) {
        file.fail(where, "expected a pair of two layers, such as [8, 14]");
        continue;
      }
      int a = layerOf(file, layers, pair[0], where + "/0");
      int b = layerOf(file, layers, pair[1], where + "/1");
      if (a >= 0 && b >= 0) layers.ignore(a, b);
    }
  }

  if (!file.ok()) return std::nullopt;
  return layers;
}

std::optional<PhysicsLayers> loadPhysicsLayers(const std::string& path, std::string& errors) {
  DataFile file = DataFile::load(path);
  auto layers = readPhysicsLayers(file);
  errors = file.errorText();
  return layers;
}

void applyPhysicsLayers(const PhysicsLayers& layers, engine::PhysicsWorld& world) {
  for (int a = 0; a < PhysicsLayers::COUNT; ++a)
    for (int b = a; b < PhysicsLayers::COUNT; ++b) world.setLayersCollide(a, b, layers.collide(a, b));
}

}  // namespace Quorral::content
