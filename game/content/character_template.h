// The hero's template: builds the player's character from its archetype into a fresh node tree.
//
//   engine::Problems problems;
//   auto hero = content::loadCharacterArchetype(content::dataPath("archetypes/hero.json"), layers, animations,
//                                               problems);
//   Character* character = buildCharacter(levelRoot, *hero);   // the root node is character->node()
//   character->Setup(camera);                                 // the lasso aims through this camera
//   character->Enable(true);                                  // on: the lasso takes presses
//
// The tree: the root (Character, a kinematic body and its capsule on the character layer) holds the
// animated figure, the two target points and the "Lasso" node. The lasso node holds the four rope
// bones (body, hand, loop end, loop) with the skinned rope, the pivot with its swing point, the two
// reference orientations, the loop object (its catching trigger, the joint that holds a caught body,
// the trail and the held body's knock-down trigger) and a scratch node.
#pragma once

#include <string>

#include "engine/core/node.h"
#include "engine/render/mesh_data.h"
#include "game/content/character_archetype.h"

namespace Quorral {

class Character;

// Builds the hero under `parent` (a level's root, or the scene root) and returns its Character.
Character* buildCharacter(engine::Node& parent, const content::CharacterArchetype& archetype,
                          const std::string& name = "Character");

namespace content {

// The rope's mesh: a tube from bone 0 (body) to bone 1 (hand) to bone 2 (loop end), and a ring on
// bone 3 (the loop) that grows and shrinks with that bone's scale. Bind poses rest the bones on a
// line along -Z, one unit apart.
engine::MeshData lassoRopeMesh(float ropeRadius, float loopRadius, float loopThickness = 0, float loopTiltDegrees = 0);

}  // namespace content

}  // namespace Quorral
