// ArchetypeShelf: the archetypes and animation controllers that levels name, each file read and
// checked once however many levels or objects use it. An archetype is named by its file in
// data/archetypes without ".json"; its kind is told by the name's first word (up to a '_' or '-'):
// "hero", "camera", "bullet", "bomb", "helicopter", "feedback" (the game's one, checked here, read
// with the levels), or an enemy kind's word (game/base/enemy_kinds.h:
// "walker" and "chaser", "gunner" and "boss"; "gunner_fast" is a gunner's); every other name is an
// idle enemy's.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/anim/animation_data.h"
#include "engine/data/data.h"
#include "game/content/camera_archetype.h"
#include "game/content/character_archetype.h"
#include "game/content/enemy_archetype.h"
#include "game/content/hazard_archetypes.h"

namespace Quorral::content {

enum class ArchetypeKind { Character, Camera, Enemy, Mover, Gunner, Bullet, Bomb, Helicopter, Feedback };

class ArchetypeShelf {
public:
  explicit ArchetypeShelf(std::string folder);
  ArchetypeShelf();  // data/archetypes

  static ArchetypeKind kindOf(const std::string& name);

  // The archetype of that name, or null with `why` set (a missing file, a name of the other kind, or
  // a broken file, whose own problems go to `problems` the first time it is read).
  const EnemyArchetype* enemy(const std::string& name, engine::Problems& problems, std::string& why);
  const CharacterArchetype* character(const std::string& name, engine::Problems& problems, std::string& why);
  const CameraArchetype* camera(const std::string& name, engine::Problems& problems, std::string& why);
  const MoverArchetype* mover(const std::string& name, engine::Problems& problems, std::string& why);
  const GunnerArchetype* gunner(const std::string& name, engine::Problems& problems, std::string& why);
  const BulletArchetype* bullet(const std::string& name, engine::Problems& problems, std::string& why);
  const BombArchetype* bomb(const std::string& name, engine::Problems& problems, std::string& why);
  const HelicopterArchetype* helicopter(const std::string& name, engine::Problems& problems, std::string& why);

  // Reads an archetype file on its own (quorral check) with the reader of its name's kind; its
  // problems, one a line, or nothing.
  std::vector<std::string> check(const std::string& path);

  // A controller by its full path, read once: null with `why` set (naming the file) when it is broken,
  // whose own problems go to `problems` the first time it is read.
  std::shared_ptr<const engine::Controller> controller(const std::string& path, engine::Problems& problems,
                                                       std::string& why);

private:
  CharacterArchetype readHero(const engine::DataDocument& doc, engine::Problems& problems);  // with its controller
  std::optional<engine::DataDocument> open(const std::string& name, ArchetypeKind kind, engine::Problems& problems,
                                           std::string& why);

  template <class T>
  struct Entry {
    std::optional<T> value;
    std::string why;  // when there is no value
  };
  template <class T, class Read>
  const T* find(std::map<std::string, Entry<T>>& shelf, const std::string& name, ArchetypeKind kind,
                engine::Problems& problems, std::string& why, Read read);

  std::string folder_;
  std::map<std::string, Entry<EnemyArchetype>> enemies_;
  std::map<std::string, Entry<CharacterArchetype>> characters_;
  std::map<std::string, Entry<CameraArchetype>> cameras_;
  std::map<std::string, Entry<MoverArchetype>> movers_;
  std::map<std::string, Entry<GunnerArchetype>> gunners_;
  std::map<std::string, Entry<BulletArchetype>> bullets_;
  std::map<std::string, Entry<BombArchetype>> bombs_;
  std::map<std::string, Entry<HelicopterArchetype>> helicopters_;
  engine::AnimationLibrary animations_;
  std::map<std::string, std::string> brokenControllers_;  // path -> why
};

}  // namespace Quorral::content
