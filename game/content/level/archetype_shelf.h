// ArchetypeShelf: the archetypes, animation controllers and themes that levels name, each file read
// and checked once however many levels or objects use it. An archetype is named by its file in
// data/archetypes without ".json"; its kind is told by the name's first word (up to a '_' or '-'):
// "hero", "camera", "bullet", "bomb", "helicopter", "feedback" (the game's one, checked here, read
// with the levels), or an enemy kind's word (game/base/enemy_kinds.h:
// "walker" and "chaser", "gunner" and "boss"; "gunner_fast" is a gunner's); every other name is an
// idle enemy's.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/anim/animation_data.h"
#include "engine/data/data.h"
#include "game/content/camera_archetype.h"
#include "game/content/character_archetype.h"
#include "game/content/enemy_archetype.h"
#include "game/content/feedback_archetype.h"
#include "game/content/hazard_archetypes.h"
#include "game/content/particle_effects.h"
#include "game/content/physics_layers.h"
#include "game/content/theme.h"

namespace Quorral::content {

enum class ArchetypeKind { Character, Camera, Enemy, Mover, Gunner, Bullet, Bomb, Helicopter, Feedback };

class ArchetypeShelf {
public:
  explicit ArchetypeShelf(std::string folder);
  ArchetypeShelf();  // data/archetypes
  ArchetypeShelf(const ArchetypeShelf&) = delete;  // its loaders point at it
  ArchetypeShelf& operator=(const ArchetypeShelf&) = delete;

  static ArchetypeKind kindOf(const std::string& name);

  // The archetype of type T (one of Shelves below) of that name, or null with the problem reported at
  // `key` of `at` (a name that is not plain, a name of the other kind, a missing file, or a broken
  // file, whose own problems are added the first time it is read).
  template <class T>
  const T* get(const std::string& name, engine::DataReader& at, std::string_view key);

  // Reads an archetype file on its own (quorral check) with the loader of its name's kind, the one a
  // level's reference is read with; its problems are added.
  void check(const std::string& path, engine::Problems& problems);

  // The theme of that name (data/themes/<name>.json), or null with `why` set; its own problems go to
  // `problems` the first time it is read.
  std::shared_ptr<const Theme> theme(const std::string& name, engine::Problems& problems, std::string& why);

  // The animation controllers every hero and enemy of the shelf's levels share.
  engine::AnimationLibrary& animations() { return animations_; }
  // The world's physics layers (data/physics_layers.json), read once; null when the file is broken,
  // with its problems added the first time.
  const PhysicsLayers* layers(engine::Problems& problems);
  // The particle effects (data/effects), read once; null when one is broken, with its problems added
  // the first time.
  const ParticleEffects* effects(engine::Problems& problems);

private:
  std::string fileOf(const std::string& name) const;
  // Why a reference to `name` for an archetype of `kind` leads to no file; empty when it does.
  std::string refusal(const std::string& name, ArchetypeKind kind) const;
  std::optional<CharacterArchetype> loadHero(const std::string& path, engine::Problems& problems);

  template <class T>
  struct Entry {
    std::optional<T> value;
    std::string why;  // when there is no value
  };
  // The archetypes of one type read so far, by name, and how a file of them is read.
  template <class T>
  struct Shelf {
    ArchetypeKind kind;
    std::function<std::optional<T>(const std::string& path, engine::Problems& problems)> load;
    std::map<std::string, Entry<T>> read;
  };
  using Shelves = std::tuple<Shelf<EnemyArchetype>, Shelf<CharacterArchetype>, Shelf<CameraArchetype>,
                             Shelf<MoverArchetype>, Shelf<GunnerArchetype>, Shelf<BulletArchetype>,
                             Shelf<BombArchetype>, Shelf<HelicopterArchetype>, Shelf<FeedbackArchetype>>;

  std::string folder_;
  engine::AnimationLibrary animations_;
  std::optional<std::optional<PhysicsLayers>> layers_;  // once read: the layers, or none when broken
  std::optional<std::optional<ParticleEffects>> effects_;
  Shelves shelves_;
  std::map<std::string, Entry<std::shared_ptr<const Theme>>> themes_;
};

template <class T>
const T* ArchetypeShelf::get(const std::string& name, engine::DataReader& at, std::string_view key) {
  Shelf<T>& shelf = std::get<Shelf<T>>(shelves_);
  auto it = shelf.read.find(name);
  if (it == shelf.read.end()) {
    Entry<T> entry;
    entry.why = refusal(name, shelf.kind);
    if (entry.why.empty() && !(entry.value = shelf.load(fileOf(name), at.problems())))
      entry.why = "archetype \"" + name + "\" has problems (" + fileOf(name) + ")";
    it = shelf.read.emplace(name, std::move(entry)).first;
  }
  if (!it->second.value) at.fail(key, it->second.why);
  return it->second.value ? &*it->second.value : nullptr;
}

}  // namespace Quorral::content
