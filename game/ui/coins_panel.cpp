#include "game/ui/coins_panel.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/base/statistics.h"

namespace Quorral {

namespace {
// How far the flight bows out to the side of the straight line, as a share of its length.
constexpr float kBow = 0.35f;
}  // namespace

void CoinsPanel::Enable(bool enabled) {
  if (enabled) ShowCount(Statistics::Coins());
  CanvasGroupBased::Enable(enabled);
}

void CoinsPanel::ShowCount(int count) {
  if (coinsText) coinsText->text = std::to_string(count);
}

engine::Routine CoinsPanel::ClaimCoins(int from, int coins) {
  const int part = coins / FLYING_COINS;
  for (int i = 0; i < FLYING_COINS; ++i) {
    FlyCoin(i);
    ShowCount(from + part * i);
    co_await engine::waitSeconds(COIN_INTERVAL);
  }
  ShowCount(from + coins);
}

void CoinsPanel::FlyCoin(int index) {
  if (!coinImageExample.valid() || !startPos || !endPos) return;
  engine::Node* coin = coinImageExample.instantiate(scene(), &node());
  auto* rect = coin->getComponent<engine::RectTransform>();
  if (!rect) {
    scene().destroy(coin);
    return;
  }
  coin->setLocalScale(glm::vec3(0));
  engine::tween::scale(*coin, 1.0f, COIN_GROW);
  // Laid out first: a new copy's first layout puts it where its template says, over any placement.
  rect->size();
  coin->setPosition(startPos->node().position());
  const glm::vec2 from = rect->anchoredPosition(), to = endPos->anchoredPosition();
  // A quadratic curve through a control point off to one side, bowing more or less by turns, so the
  // stream reads as a spray and stays clear of the count.
  const glm::vec2 d = to - from;
  const float side = 0.5f + 0.3f * static_cast<float>(index % 3);
  const glm::vec2 control = (from + to) * 0.5f + glm::vec2(-d.y, d.x) * kBow * side;
  engine::RectTransform* r = rect;
  engine::tween::to(
      *rect, [] { return 0.0f; },
      [r, from, to, control](float t) {
        const float u = 1 - t;
        r->setAnchoredPosition(u * u * from + 2 * u * t * control + t * t * to);
      },
      1.0f, COIN_FLIGHT)
      .setEase(engine::Ease::InOutQuad)
      .onComplete([this, coin, index] {
        scene().destroy(coin);
        OnCoinLanded.raise(index);
      });
  OnCoinFlying.raise(index);
}

}  // namespace Quorral
