// BonusPointHandler: the payout of the bonus throw. It hears the magnet's first report, draws one
// amount from coinsVariants, reports it and starts the slow motion.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/core.h"
#include "game/bonus/bonus_detectors.h"

namespace Quorral {

class BonusPointHandler : public engine::Component {
public:
  engine::Event<int> OnHitting;

  // Scene settings.
  std::uint32_t enemyLayerMask = 0;  // carried; the payout does not depend on it
  engine::Ref<engine::Node> centerAreaTransform;
  engine::Ref<BonusBodyPartsMagnit> magnit;
  engine::Ref<engine::Node> magnitShatterObject;
  float firstAreaSize = 0;   // radii of the three areas the overlay draws
  float secondAreaSize = 0;
  float thirdAreaSize = 0;
  std::vector<int> coinsVariants;  // a level lists at least one amount

  void ChangeParent();
  engine::Node* LevelContainer() const { return levelContainer.get(); }

  void start() override;
  void onDestroy() override;

private:
  void Magnit_OnHitting();

  engine::Ref<engine::Node> levelContainer;
  int bodyPartsCountInFirstArea = 0;  // carried state: nothing in the payout reads these
  int bodyPartsCountInSecondArea = 0;
  int bodyPartsCountInThirdArea = 0;
};

}  // namespace Quorral
