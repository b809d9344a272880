#include "game/bonus/bonus_point_handler.h"

#include "game/base/level_root.h"
#include "game/base/time_manager.h"

namespace Quorral {

void BonusPointHandler::start() {
  if (magnit) magnit->OnHitting.subscribe(this, &BonusPointHandler::Magnit_OnHitting);
  if (auto* level = getComponentInParent<LevelRoot>()) levelContainer = &level->node();
}

void BonusPointHandler::onDestroy() {
  if (magnit) magnit->OnHitting.unsubscribe(this, &BonusPointHandler::Magnit_OnHitting);
}

void BonusPointHandler::ChangeParent() {
  if (magnitShatterObject && levelContainer) magnitShatterObject->setParent(levelContainer.get(), true);
}

void BonusPointHandler::Magnit_OnHitting() {
  if (magnit) magnit->OnHitting.unsubscribe(this, &BonusPointHandler::Magnit_OnHitting);
  // An empty list is refused by the level check; a hand-built one pays nothing rather than crash.
  const int coins = coinsVariants.empty()
                        ? 0
                        : coinsVariants[static_cast<std::size_t>(random().range(0, static_cast<int>(coinsVariants.size())))];
  OnHitting.raise(coins);
  if (auto* time = TimeManager::Instance()) time->DoSlowmotion();
}

}  // namespace Quorral
