// The hero's animated figure: skeleton, skinned body and animator, built under the character's root.
// The lasso hangs its rope on two of the figure's bones: the chest (its body point) and the right
// hand (its throwing hand).
#pragma once

#include "engine/core/node.h"
#include "game/content/character_archetype.h"

namespace engine {
class Animator;
}

namespace Quorral::content {

struct HeroFigure {
  engine::Node* figure = nullptr;      // the figure's own node, under the root
  engine::Animator* animator = nullptr;  // null when the animation data could not be read
  engine::Node* body = nullptr;        // the rope's body point
  engine::Node* hand = nullptr;        // the throwing hand
};

HeroFigure buildHeroFigure(engine::Node& root, const CharacterArchetype& archetype);

}  // namespace Quorral::content
