#include "game/content/hero_figure.h"

#include "engine/anim/animator.h"
#include "engine/anim/humanoid.h"

namespace Quorral::content {

HeroFigure buildHeroFigure(engine::Node& root, const CharacterArchetype& archetype) {
  engine::HumanoidShape shape;
  shape.height = archetype.bodyHeight;
  shape.colour = archetype.colour;
  engine::Humanoid human = engine::buildHumanoid(root.scene(), &root, "Figure", shape);

  HeroFigure figure;
  figure.figure = human.root;
  figure.body = human.bone(engine::HumanBone::Chest);
  figure.hand = human.bone(engine::HumanBone::HandR);
  if (archetype.controller) {
    figure.animator = human.root->addComponent<engine::Animator>();
    figure.animator->setup(archetype.controller, human.skeleton);
  }
  return figure;
}

}  // namespace Quorral::content
