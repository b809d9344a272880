// Colliders and the lasso in the designers' overlay: every collider by its layer (triggers cyan), and
// the lasso's aimed point, throw target and catching sphere.
#include "game/content/collider_overlay.h"
#include "game/content/level/level_kinds.h"
#include "game/player/character.h"

namespace Quorral::content {

namespace {

void overlay(LevelOverlayDraw& o) {
  engine::Node* hero = o.find(o.level.character.name);
  if (!hero) return;
  drawColliders(hero->scene(), o.draw);
  auto* character = hero->getComponent<Character>();
  if (Lasso* lasso = character ? character->Lasso() : nullptr) drawLassoAim(*lasso, o.draw);
}

}  // namespace

const LevelKind COLLIDER_KIND{.overlay = overlay};

}  // namespace Quorral::content
