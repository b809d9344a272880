// LevelRoot: a level as the pieces inside it see it: the root node of its copy, its two endings and its
// character. Level (game/flow/level.h) is the one kind; the bonus game and the tutorial find it on
// their nearest ancestor without knowing the flow above them.
//
//   if (auto* level = getComponentInParent<LevelRoot>()) level->OnLevelCompleted.subscribe(this, ...);
#pragma once

#include "engine/core/core.h"

namespace Quorral {

class Character;

class LevelRoot : public engine::Component {
public:
  engine::NamedEvent<"Level.OnLevelCompleted"> OnLevelCompleted;
  engine::NamedEvent<"Level.OnLevelLosing"> OnLevelLosing;

  virtual Quorral::Character* Character() const = 0;
};

}  // namespace Quorral
