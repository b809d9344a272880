#include "game/content/game_screen.h"

#include <string>

#include "engine/ui/ui.h"
#include "game/flow/scene_ui.h"
#include "game/feedback/screen_flash.h"
#include "game/ui/coins_panel.h"
#include "game/ui/game_window.h"
#include "game/ui/losing_window.h"
#include "game/ui/my_button.h"
#include "game/ui/victory_window.h"
#include "game/ui/sound_button.h"
#include "game/ui/vibro_button.h"

namespace Quorral::content {

namespace {

using engine::RectSpec;

constexpr const char* LOSS_FLASH = "LossFlash";

const glm::vec4 kWhite(1), kInk(0.12f, 0.15f, 0.32f, 1), kGreen(0.28f, 0.8f, 0.34f, 1), kOrange(1.0f, 0.55f, 0.12f, 1),
    kGold(1.0f, 0.78f, 0.16f, 1), kRed(0.93f, 0.27f, 0.25f, 1), kBarBack(0.08f, 0.1f, 0.24f, 0.55f);

// A point of the parent rectangle, `at` units from it (anchors at the point).
RectSpec pinned(glm::vec2 anchor, glm::vec2 at, glm::vec2 size) {
  return {.anchorMin = anchor, .anchorMax = anchor, .anchoredPosition = at, .sizeDelta = size};
}
RectSpec centred(glm::vec2 at, glm::vec2 size) { return pinned({0.5f, 0.5f}, at, size); }
RectSpec top(glm::vec2 at, glm::vec2 size) { return pinned({0.5f, 1}, at, size); }

engine::Text* label(engine::Node& parent, const std::string& name, const RectSpec& at, std::string text, float size,
                    glm::vec4 colour) {
  auto* t = engine::createUiNode(parent, name, at)->node().addComponent<engine::Text>(std::move(text), size);
  t->color = colour;
  return t;
}

// Big titles: white or coloured with a dark rim and a drop shadow, readable over any scene.
engine::Text* title(engine::Node& parent, const std::string& name, const RectSpec& at, std::string text, float size,
                    glm::vec4 colour, glm::vec4 rim = kInk) {
  engine::Text* t = label(parent, name, at, std::move(text), size, colour);
  t->outlineWidth = size * 0.07f;
  t->outlineColor = rim;
  t->shadowOffset = {0, -size * 0.08f};
  t->shrinkToFit = true;
  return t;
}

engine::CanvasGroup* panelGroup(engine::Node& node, CanvasGroupBased& panel) {
  auto* group = node.addComponent<engine::CanvasGroup>();
  panel.canvasGroup = group;
  return group;
}

// A raised button with its own group (so it can be shown and hidden alone) and a caption or an icon.
MyButton* button(engine::UiSystem& ui, engine::Node& parent, const std::string& name, const RectSpec& at, glm::vec4 colour) {
  engine::Node& node = engine::createUiNode(parent, name, at)->node();
  node.addComponent<engine::Image>(ui.sprites().button, colour);
  auto* b = node.addComponent<MyButton>();
  panelGroup(node, *b);
  return b;
}

MyButton* captionButton(engine::UiSystem& ui, engine::Node& parent, const std::string& name, const RectSpec& at,
                        glm::vec4 colour, const std::string& caption) {
  MyButton* b = button(ui, parent, name, at, colour);
  engine::Text* t = label(b->node(), "Caption", centred({0, 8}, at.sizeDelta - glm::vec2(60, 40)), caption,
                          at.sizeDelta.y * 0.42f, kWhite);
  t->shadowOffset = {0, -6};
  t->shadowColor = glm::vec4(0, 0, 0, 0.3f);
  t->shrinkToFit = true;
  return b;
}

engine::Image* icon(engine::Node& parent, const engine::Sprite& sprite, glm::vec2 size, glm::vec4 tint = kWhite) {
  auto* image = engine::createUiNode(parent, "Icon", centred({0, 6}, size))->node().addComponent<engine::Image>(sprite, tint);
  image->raycastTarget = false;  // the button under it takes the tap
  return image;
}

// A switch of a setting: a white button whose icon shows the setting on or off.
template <class Switch>
void settingSwitch(engine::UiSystem& ui, engine::Node& parent, const std::string& name, const RectSpec& at, glm::vec2 iconSize,
                   const engine::Sprite& on, const engine::Sprite& off) {
  engine::Node& node = engine::createUiNode(parent, name, at)->node();
  node.addComponent<engine::Image>(ui.sprites().button, kWhite);
  auto* sw = node.addComponent<Switch>();
  sw->targetImage = icon(node, on, iconSize);
  sw->onImage = on;
  sw->offImage = off;
}

// A disc with a number: the level numbers at the two ends of the progress bar.
engine::Text* levelBadge(engine::UiSystem& ui, engine::Node& parent, const std::string& name, glm::vec2 at, glm::vec4 fill,
                         glm::vec4 ink) {
  engine::Node& node = engine::createUiNode(parent, name, pinned({0.5f, 1}, at, {110, 110}))->node();
  auto* rim = node.addComponent<engine::Image>(ui.sprites().circle, kInk);
  rim->raycastTarget = false;
  auto* face = engine::createUiNode(node, "Face", centred({0, 0}, {92, 92}))->node().addComponent<engine::Image>(ui.sprites().circle, fill);
  face->raycastTarget = false;
  engine::Text* t = label(node, "Number", centred({0, 2}, {92, 72}), "1", 52, ink);
  t->shrinkToFit = true;
  return t;
}

GameWindow* gameWindow(engine::UiSystem& ui, engine::Node& canvas, const HudLayout& hud) {
  const auto& sp = ui.sprites();
  engine::Node& root = engine::createUiNode(canvas, "GameWindow", engine::stretchFull())->node();
  auto* w = root.addComponent<GameWindow>();
  panelGroup(root, *w);

  // Top row: restart in the left corner; in the right corner the vibration switch, and the sound
  // switch beside it.
  const float inset = hud.cornerMargin + hud.cornerButton / 2;
  const glm::vec2 plate(hud.cornerButton), iconSize(hud.cornerButton * hud.iconShare);
  w->restartButton = button(ui, root, "RestartButton", pinned({0, 1}, {inset, -inset}, plate), kWhite);
  icon(w->restartButton->node(), sp.restart, iconSize, kInk);
  settingSwitch<VibroButton>(ui, root, "VibroButton", pinned({1, 1}, {-inset, -inset}, plate), iconSize, sp.vibrationOn,
                             sp.vibrationOff);
  settingSwitch<SoundButton>(ui, root, "SoundButton", pinned({1, 1}, {-inset - hud.cornerButton - hud.switchGap, -inset}, plate),
                             iconSize, sp.soundOn, sp.soundOff);

  // The progress bar between the current and the next level's numbers, with a marker on it, in the top
  // row between the two buttons: below them it would hide the far end of the field, where the enemies
  // of an encounter stand. Short enough that its far badge keeps clear of the sound switch.
  const float barY = -inset;
  constexpr float barWidth = 270, badgeX = 195, markerSize = 66;
  engine::Node& bar = engine::createUiNode(root, "ProgressBar", top({0, barY}, {barWidth, 44}))->node();
  bar.addComponent<engine::Image>(sp.bar, kBarBack)->raycastTarget = false;
  auto* fill = engine::createUiNode(bar, "Fill", RectSpec{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-12, -12}})
                   ->node()
                   .addComponent<engine::Image>(sp.bar, kGold);
  fill->type = engine::ImageType::Filled;
  fill->fillAmount = 0;
  fill->raycastTarget = false;
  w->progressImage = fill;
  w->progressIndicatorStartPos = &engine::createUiNode(bar, "IndicatorStart", pinned({0, 0.5f}, {14, 0}, {0, 0}))->node();
  w->progressIndicatorEndPos = &engine::createUiNode(bar, "IndicatorEnd", pinned({1, 0.5f}, {-14, 0}, {0, 0}))->node();
  w->currentLevelOnProgressbar = levelBadge(ui, root, "CurrentLevelBadge", {-badgeX, barY}, kGold, kInk);
  w->nextLevelOnProgressbar = levelBadge(ui, root, "NextLevelBadge", {badgeX, barY}, kWhite, kInk);
  engine::Node& marker =
      engine::createUiNode(root, "ProgressIndicator", top({14 - barWidth / 2, barY}, {markerSize, markerSize}))->node();
  marker.addComponent<engine::Image>(sp.circle, kInk)->raycastTarget = false;
  engine::createUiNode(marker, "Face", centred({0, 0}, {markerSize - 18, markerSize - 18}))
      ->node()
      .addComponent<engine::Image>(sp.circle, kWhite)
      ->raycastTarget = false;
  w->progressIndicator = &marker;

  // The level label fades in at the start tap and out again; it starts transparent. Gold under the top
  // row, over the far end of the field rather than the sky where helicopters fly: half faded, white
  // read as grey there.
  engine::Text* level = title(root, "LevelText", top({0, hud.levelLabelY}, {900, 130}), "LEVEL 1", hud.levelLabelSize,
                              glm::vec4(kGold.r, kGold.g, kGold.b, 0), glm::vec4(0.45f, 0.24f, 0.0f, 1));
  level->outlineWidth = hud.levelLabelSize * 0.1f;
  w->currentLevelText = level;

  // Low, below the character's feet in the opening view.
  w->startButton = captionButton(ui, root, "StartButton", pinned({0.5f, 0}, {0, hud.startButtonY}, {560, 180}), kGreen, "START");

  // The pop-up's text shrinks to its rectangle, which stays inside the screen's width at the punch's
  // greatest scale, whatever the amount.
  const float popupWidth = hud.popupWidth;
  w->coinsAddingTextPrefab = {"CoinsPopup", [popupWidth](engine::Node& popup) {
                                popup.addComponent<engine::RectTransform>(top({0, -650}, {popupWidth, 150}));
                                auto* t = popup.addComponent<engine::Text>("+0", 110);
                                t->shrinkToFit = true;
                                t->outlineWidth = 8;
                                t->outlineColor = glm::vec4(0.55f, 0.3f, 0.0f, 1);
                                t->shadowOffset = {0, -9};
                              }};
  return w;
}

// The coin counter: a pill at the top of the screen that the won coins fly up into.
CoinsPanel* coinsPanel(engine::UiSystem& ui, engine::Node& window) {
  const auto& sp = ui.sprites();
  engine::Node& node = engine::createUiNode(window, "CoinsPanel", top({0, -150}, {460, 140}))->node();
  auto* panel = node.addComponent<CoinsPanel>();
  panelGroup(node, *panel);
  node.addComponent<engine::Image>(sp.bar, glm::vec4(kInk.r, kInk.g, kInk.b, 0.8f))->raycastTarget = false;
  auto* coin = engine::createUiNode(node, "CoinIcon", centred({-160, 0}, {124, 124}))->node().addComponent<engine::Image>(sp.coin);
  coin->raycastTarget = false;
  engine::Text* count = label(node, "CoinsText", centred({70, 0}, {290, 110}), "0", 90, kWhite);
  count->align = engine::TextAlign::Left;
  count->shrinkToFit = true;
  panel->coinsText = count;
  panel->endPos = engine::createUiNode(node, "CoinsEnd", centred({-160, 0}, {0, 0}));
  // The coins rise straight up into the coin icon from below it, so none crosses the digits.
  panel->startPos = engine::createUiNode(window, "CoinsStart", top({-160, -760}, {0, 0}));
  const engine::Sprite coinSprite = sp.coin;
  panel->coinImageExample = {"FlyingCoin", [coinSprite](engine::Node& c) {
                               c.addComponent<engine::RectTransform>(centred({0, 0}, {96, 96}));
                               c.addComponent<engine::Image>(coinSprite)->raycastTarget = false;
                             }};
  return panel;
}

// The dimmed backdrop of a result window: it also keeps the presses of a result screen off the level.
void backdrop(engine::Node& root, glm::vec4 colour) {
  engine::createUiNode(root, "Backdrop", engine::stretchFull())->node().addComponent<engine::Image>(engine::Sprite{}, colour);
}

// A result card: its line of text and its button, pinned to a point of the screen.
engine::Node& resultCard(engine::UiSystem& ui, engine::Node& root, const HudLayout& hud, glm::vec2 anchor, float y) {
  engine::Node& card = engine::createUiNode(root, "Panel", pinned(anchor, {0, y}, {820, hud.cardHeight}))->node();
  card.addComponent<engine::Image>(ui.sprites().panel);
  return card;
}

VictoryWindow* victoryWindow(engine::UiSystem& ui, engine::Node& canvas, float delay, const HudLayout& hud) {
  engine::Node& root = engine::createUiNode(canvas, "VictoryWindow", engine::stretchFull())->node();
  auto* w = root.addComponent<VictoryWindow>();
  panelGroup(root, *w);
  w->showDuration = delay;
  backdrop(root, glm::vec4(0.05f, 0.06f, 0.18f, 0.2f));
  title(root, "VictoryTitle", top({0, hud.resultTitleY}, {900, 150}), "VICTORY!", 130, kGold, glm::vec4(0.55f, 0.3f, 0.0f, 1));
  // At the foot: the finish view shows the character in the middle.
  engine::Node& card = resultCard(ui, root, hud, {0.5f, 0}, hud.cardBottom + hud.cardHeight / 2);
  w->completedLevelNumberText = label(card, "CompletedLevelText", centred({0, 100}, {760, 80}), "LEVEL 1 COMPLETED", 60, kInk);
  w->completedLevelNumberText->shrinkToFit = true;
  w->continueButton = captionButton(ui, card, "ContinueButton", centred({0, -50}, {560, 170}), kGreen, "CONTINUE");
  w->coinsPanel = coinsPanel(ui, root);
  return w;
}

LosingWindow* losingWindow(engine::UiSystem& ui, engine::Node& canvas, float delay, const HudLayout& hud) {
  engine::Node& root = engine::createUiNode(canvas, "LosingWindow", engine::stretchFull())->node();
  auto* w = root.addComponent<LosingWindow>();
  panelGroup(root, *w);
  w->showDuration = delay;
  backdrop(root, glm::vec4(0.2f, 0.02f, 0.04f, 0.3f));
  title(root, "LosingTitle", top({0, hud.resultTitleY}, {900, 150}), "FAILED", 130, kRed, glm::vec4(0.35f, 0.03f, 0.05f, 1));
  // Above the middle: the fallen character lies in the lower part of the picture.
  engine::Node& card = resultCard(ui, root, hud, {0.5f, 1 - hud.lossCardY}, 0);
  w->fadedText = label(card, "FadedText", centred({0, 100}, {760, 80}), "TRY AGAIN!", 64, kInk);
  w->restartButton = captionButton(ui, card, "RestartButton", centred({0, -50}, {560, 170}), kOrange, "RESTART");
  return w;
}

}  // namespace

SceneUI* buildGameScreen(engine::Scene& scene, const GameScreenTiming& timing, const HudLayout& hud) {
  engine::UiSystem& ui = scene.engine().system<engine::UiSystem>();
  engine::Canvas* canvas = engine::createCanvas(scene, "SceneUI", {.matchWidthOrHeight = 0});
  engine::Node& root = canvas->node();
  auto* sceneUI = root.addComponent<SceneUI>();
  // Under the windows, over the level: the red of a loss.
  engine::Node& flash = engine::createUiNode(root, LOSS_FLASH, engine::stretchFull())->node();
  auto* image = flash.addComponent<engine::Image>(engine::Sprite{}, glm::vec4(0));
  image->raycastTarget = false;
  flash.addComponent<ScreenFlash>()->image = image;
  sceneUI->gameWindow = gameWindow(ui, root, hud);
  sceneUI->victoryWindow = victoryWindow(ui, root, timing.victoryDelay, hud);
  sceneUI->losingWindow = losingWindow(ui, root, timing.losingDelay, hud);
  return sceneUI;
}

ScreenFlash* lossFlashOf(SceneUI& ui) {
  engine::Node* flash = ui.node().findChild(LOSS_FLASH);
  return flash ? flash->getComponent<ScreenFlash>() : nullptr;
}

}  // namespace Quorral::content
