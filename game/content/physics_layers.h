// PhysicsLayers: which of the physics layers 0..31 collide with which, read from
// data/physics_layers.json and handed to the physics world.
//
//   engine::Problems problems;
//   if (auto layers = loadPhysicsLayers(dataPath("physics_layers.json"), problems))
//     applyPhysicsLayers(*layers, physicsWorld);
//   else  // each problem names the file, the place in it and what is wrong
//
// Every pair collides unless the file lists it under "ignore". Pairs name layers by number or by a
// name given in "layers".
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/data/data.h"
#include "game/content/data_folder.h"

namespace engine {
class PhysicsWorld;
}

namespace Quorral::content {

struct PhysicsLayers {
  static constexpr int COUNT = 32;
  std::array<std::uint32_t, COUNT> masks = everything();  // bit m of masks[n]: layers n and m collide
  std::array<std::string, COUNT> names{};                 // designers' names; empty when unnamed

  bool collide(int a, int b) const { return (masks[a] >> b) & 1u; }
  void ignore(int a, int b);

private:
  static constexpr std::array<std::uint32_t, COUNT> everything() {
    std::array<std::uint32_t, COUNT> all{};
    all.fill(~0u);
    return all;
  }
};

// Reads a parsed file; nullopt (with its faults added to `problems`) when anything in it is wrong.
std::optional<PhysicsLayers> readPhysicsLayers(const engine::DataDocument& doc, engine::Problems& problems);
// Loads and reads; nullopt when anything is wrong.
std::optional<PhysicsLayers> loadPhysicsLayers(const std::string& path, engine::Problems& problems);
// Sets the world's layer matrix for every pair.
void applyPhysicsLayers(const PhysicsLayers& layers, engine::PhysicsWorld& world);

}  // namespace Quorral::content
