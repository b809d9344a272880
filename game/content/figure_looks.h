// Figure looks: the proportions, colours and props that tell the game's figures apart on a small
// screen: the hero (blue, a wide-brimmed hat), the plain enemy (red, stocky), the walker (green, a
// round cap and a backpack), the chaser (crimson, lean, with horns), the gunner (orange, a gun in the
// right hand) and the boss (purple, a head taller and heavier, a big gun and a helmet).
//
//   engine::Humanoid boss = engine::buildHumanoid(scene, parent, "Boss", figureShape(FigureKind::Boss));
//   FigureProps props = addFigureProps(boss, FigureKind::Boss);  // props.muzzle: where bullets appear
#pragma once

#include <vector>

#include "engine/anim/humanoid.h"

namespace Quorral::content {

enum class FigureKind { Hero, Enemy, Walker, Chaser, Gunner, Boss };

engine::HumanoidShape figureShape(FigureKind kind);

struct FigureProps {
  engine::Node* hat = nullptr;     // on the head
  engine::Node* gun = nullptr;     // in the right hand, barrel along the forearm
  engine::Node* muzzle = nullptr;  // the gun's mouth
};

// Adds the kind's props as meshes on the figure's bones; they move and fall with them.
FigureProps addFigureProps(engine::Humanoid& figure, FigureKind kind);

// The gunner's warning sign: a large red "!" on a yellow disc over the head, facing the figure's
// front, with a ring of countdown marks round it; hidden (the container at scale 0) until shown. Its
// foot stands `foot` metres above the head.
struct WarningSign {
  engine::Node* container = nullptr;  // the node the kind scales to show and hide it
  engine::Node* face = nullptr;       // the drawing, about its foot (ShotCues keeps it readable)
  float height = 0;                   // metres: the drawing's height at scale 1
  std::vector<engine::Node*> ring;    // the countdown marks, all hidden
};
WarningSign addWarningSign(engine::Humanoid& figure, float foot);

}  // namespace Quorral::content
