// What plays the level: the Level on the root and its GameplayHandler, wired to the character, the
// path, the bonus game and the level's camera tuning. Built last, once everything it names exists.
// The overlay shows the point the camera frames at an encounter.
#include "engine/render/debug_draw.h"
#include "game/bonus/bonus_game.h"
#include "game/content/level/level_kinds.h"
#include "game/flow/gameplay_handler.h"
#include "game/flow/level.h"
#include "game/path/waypoint.h"
#include "game/player/character.h"

namespace Quorral::content {

namespace {

constexpr const char* HANDLER = "GameplayHandler";
const glm::vec4 FRAMING_COLOUR{1, 0.3f, 1, 1};

void build(LevelBuild& b) {
  auto* level = b.root.addComponent<Level>();
  engine::Node* handler = b.scene.createNode(HANDLER, &b.root);
  level->gameplayHandler = handler->addComponent<GameplayHandler>();
  if (engine::Node* hero = b.find(b.level.character.name)) level->character = hero->getComponent<Character>();
  for (const auto& w : b.level.waypoints)
    if (engine::Node* n = b.find(w.name)) level->waypoints->emplace_back(n->getComponent<Waypoint>());
  if (b.level.bonusGame)
    if (engine::Node* n = b.find(b.level.bonusGame->name)) level->bonusGame = n->getComponent<BonusGame>();
  level->cameraTuning = b.level.camera.tuning;
  level->fieldOfView = b.level.camera.fieldOfView;
  b.add(HANDLER, handler);
}

void overlay(LevelOverlayDraw& o) {
  engine::Node* n = o.find(HANDLER);
  auto* handler = n ? n->getComponent<GameplayHandler>() : nullptr;
  if (!handler || !handler->CenterTransform() || handler->CurrentEnemiesTargets()->empty()) return;
  const glm::vec3 centre = handler->CenterTransform()->position();
  o.draw.wireSphere(centre, 0.4f, FRAMING_COLOUR);
  for (auto& e : *handler->CurrentEnemiesTargets())
    if (e) o.draw.line(centre, e->node().position(), FRAMING_COLOUR);
  o.label(centre + glm::vec3(0, 0.6f, 0), "camera framing");
}

}  // namespace

const LevelKind PLAY_KIND{.build = build, .overlay = overlay};

}  // namespace Quorral::content
