// CoinsPanel: the coin counter of the victory window. A claim flies ten coins from startPos into the
// counter along a curve while the count runs up from the old total to the new one. It only shows:
// the victory window stores the coins with the win, before they fly.
#pragma once

#include "engine/core/template.h"
#include "game/ui/canvas_group_based.h"

namespace engine {
class RectTransform;
class Text;
}  // namespace engine

namespace Quorral {

class CoinsPanel : public CanvasGroupBased {
public:
  static constexpr int FLYING_COINS = 10;
  static constexpr float COIN_INTERVAL = 0.1f;  // seconds between two coins
  static constexpr float COIN_FLIGHT = 0.5f;    // seconds
  static constexpr float COIN_GROW = 0.1f;      // seconds

  // Scene settings.
  engine::Ref<engine::Text> coinsText;
  engine::Ref<engine::RectTransform> startPos;
  engine::Ref<engine::RectTransform> endPos;
  engine::NodeTemplate coinImageExample;  // a UI node with an Image, placed like endPos in the panel

  // For those who watch (the sounds): a coin of the claim (0..FLYING_COINS-1) sets off, and lands.
  engine::Event<int> OnCoinFlying;
  engine::Event<int> OnCoinLanded;

  using CanvasGroupBased::Enable;
  void Enable(bool enabled) override;
  engine::Routine ClaimCoins(int from, int coins);
  void IncreaseCoins(int from, int coins) { startRoutine(ClaimCoins(from, coins)); }

private:
  void FlyCoin(int index);
  void ShowCount(int count);
};

}  // namespace Quorral
