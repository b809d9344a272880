#include "game/ui/game_window.h"

#include <algorithm>
#include <string>

#include "engine/ui/ui.h"
#include "game/base/statistics.h"

namespace Quorral {

namespace {
std::string levelLabel(int level) { return "LEVEL " + std::to_string(level); }
}  // namespace

void GameWindow::Enable(bool enabled) {
  CanvasGroupBased::Enable(enabled);
  if (!enabled) return;
  UpdateLevelText();
  ResetProgressBar();
}

void GameWindow::UpdateLevelText() {
  if (currentLevelText) currentLevelText->text = levelLabel(Statistics::Level());
  if (currentLevelOnProgressbar) currentLevelOnProgressbar->text = std::to_string(Statistics::Level());
  if (nextLevelOnProgressbar) nextLevelOnProgressbar->text = std::to_string(Statistics::Level() + 1);
}

void GameWindow::ResetProgressBar() {
  if (progressImage) progressImage->fillAmount = 0;
  if (progressIndicator && progressIndicatorStartPos) progressIndicator->setPosition(progressIndicatorStartPos->position());
}

void GameWindow::UpdateProgressBar(const LevelProgress& p) {
  // Equal ends give no fraction; NaN from 0/0 must not reach the bar, so it counts as empty.
  const float span = p.MaxValue - p.MinValue;
  const float raw = span != 0 ? (p.CurrentValue - p.MinValue) / span : 0.0f;
  const float fill = raw == raw ? std::clamp(raw, 0.0f, 1.0f) : 0.0f;
  if (progressImage) progressImage->fillAmount = fill;
  PlaceIndicator(fill);
}

void GameWindow::PlaceIndicator(float fill) {
  if (!progressIndicator || !progressIndicatorStartPos || !progressIndicatorEndPos) return;
  const glm::vec3 a = progressIndicatorStartPos->position(), b = progressIndicatorEndPos->position();
  progressIndicator->setPosition(a + (b - a) * fill);
}

void GameWindow::ShowLevelNumber() {
  if (!currentLevelText) return;
  currentLevelText->text = levelLabel(Statistics::Level());
  engine::Sequence fade = engine::tween::sequence(engine());
  fade.append(engine::tween::fadeColorAlpha(*currentLevelText, 1.0f, LABEL_FADE_IN));
  fade.append(engine::tween::fadeColorAlpha(*currentLevelText, 0.0f, LABEL_FADE_OUT));
}

void GameWindow::ShowAddedCoins(int count) {
  if (!coinsAddingTextPrefab.valid()) return;
  engine::Node* popup = coinsAddingTextPrefab.instantiate(scene(), &node());
  scene().destroy(popup, POPUP_LIFETIME);
  auto* text = popup->getComponentInChildren<engine::Text>();
  if (!text) return;
  text->color = glm::vec4(1, 1, 1, 0);
  text->text = "+" + std::to_string(count);
  engine::tween::color(*text, glm::vec4(1), 0.35f);
  engine::tween::punchScale(*popup, glm::vec3(3), 0.5f, 2, 1.0f);
  // The rise is measured on the reference screen, so the pop-up travels alike on every phone.
  float perUnit = 1.0f;
  if (auto* canvas = getComponentInParent<engine::Canvas>()) perUnit = canvas->scaleFactor(glm::vec2(engine().screenSize()));
  engine::tween::moveY(*popup, popup->position().y + POPUP_RISE * perUnit, 1.0f);
}

}  // namespace Quorral
