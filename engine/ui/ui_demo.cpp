#include "engine/ui/ui_demo.h"

#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"
#include "engine/ui/ui.h"

namespace engine {

namespace {

const glm::vec4 kWhite(1), kInk(0.13f, 0.16f, 0.3f, 1), kGreen(0.3f, 0.82f, 0.36f, 1), kOrange(1.0f, 0.6f, 0.15f, 1);

// Drives the demo: the bar fills and empties, the hint group breathes, the ring runs round.
class UiDemoDriver : public Component {
public:
  Image* bar = nullptr;
  Image* ring = nullptr;
  CanvasGroup* hint = nullptr;
  Text* count = nullptr;
  int taps = 0;

  void onButton() { count->text = "TAPS: " + std::to_string(++taps); }
  void update() override {
    const float t = static_cast<float>(time().unscaledTime);
    bar->fillAmount = 0.5f - 0.5f * std::cos(t * 0.8f);
    ring->fillAmount = std::fmod(t * 0.25f, 1.0f);
    hint->alpha = 0.5f + 0.5f * std::sin(t * 2.0f);
  }
};

// The vibration switch of the demo: a tap flips the picture.
class DemoSwitch : public Component, public TapReceiver {
public:
  Image* image = nullptr;
  Sprite on, off;
  bool state = true;
  void onTap() override {
    state = !state;
    image->sprite = state ? on : off;
  }
};

Text* label(Node& parent, const std::string& name, const RectSpec& placement, std::string s, float size, glm::vec4 c) {
  auto* t = createUiNode(parent, name, placement)->node().addComponent<Text>(std::move(s), size);
  t->color = c;
  return t;
}

}  // namespace

Canvas* buildUiDemo(Node& canvasParent) {
  Scene& scene = canvasParent.scene();
  UiSystem& ui = scene.engine().system<UiSystem>();
  const BuiltinSprites& sp = ui.sprites();
  Canvas* canvas = createCanvas(scene, "UiDemoCanvas", {}, &canvasParent);
  Node& root = canvas->node();
  auto* driver = root.addComponent<UiDemoDriver>();

  // Top: the level label and a progress bar.
  Text* level = label(root, "LevelText", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .anchoredPosition = {0, -170},
                                          .sizeDelta = {900, 140}},
                      "LEVEL 7", 110, kWhite);
  level->outlineWidth = 7;
  level->outlineColor = kInk;
  level->shadowOffset = {0, -10};
  auto* barBack = createUiNode(root, "ProgressBar", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1},
                                                     .anchoredPosition = {0, -320}, .sizeDelta = {760, 64}});
  barBack->node().addComponent<Image>(sp.bar, glm::vec4(0.1f, 0.12f, 0.25f, 0.45f));
  auto* fill = createUiNode(barBack->node(), "Fill", RectSpec{.anchorMin = {0, 0}, .anchorMax = {1, 1}, .sizeDelta = {-12, -12}});
  driver->bar = fill->node().addComponent<Image>(sp.bar, kGreen);
  driver->bar->type = ImageType::Filled;

  // Bottom: a panel with a title, a coin counter, a button and the vibration switch; the scene stays
  // visible above it.
  auto* panel = createUiNode(root, "Panel", {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .pivot = {0.5f, 0},
                                             .anchoredPosition = {0, 70}, .sizeDelta = {880, 820}});
  panel->node().addComponent<Image>(sp.panel);
  Text* title = label(panel->node(), "Title", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .anchoredPosition = {0, -110},
                                               .sizeDelta = {760, 120}},
                      "LEVEL 6 COMPLETED", 76, kOrange);
  title->shrinkToFit = true;
  title->outlineWidth = 4;
  title->outlineColor = glm::vec4(0.55f, 0.25f, 0.0f, 1);
  auto* coin = createUiNode(panel->node(), "Coin", {.anchoredPosition = {-170, 130}, .sizeDelta = {130, 130}});
  coin->node().addComponent<Image>(sp.coin);
  label(panel->node(), "Coins", {.anchoredPosition = {60, 130}, .sizeDelta = {300, 120}}, "1250", 90, kInk)->align =
      TextAlign::Left;
  driver->count = label(panel->node(), "Taps", {.anchoredPosition = {0, -30}, .sizeDelta = {700, 90}}, "TAPS: 0", 60, kInk);

  auto* buttonRect = createUiNode(panel->node(), "TapButton", {.anchoredPosition = {-70, -230}, .sizeDelta = {520, 170}});
  buttonRect->node().addComponent<Image>(sp.button, kGreen);
  buttonRect->node().addComponent<Button>()->onClick.subscribe(driver, &UiDemoDriver::onButton);
  Text* caption = label(buttonRect->node(), "Label", {.anchoredPosition = {0, 6}, .sizeDelta = {480, 140}}, "TAP ME", 80, kWhite);
  caption->shadowOffset = {0, -6};

  auto* switchRect = createUiNode(panel->node(), "VibroButton", {.anchoredPosition = {280, -230}, .sizeDelta = {170, 170}});
  switchRect->node().addComponent<Image>(sp.button, kOrange);
  auto* icon = createUiNode(switchRect->node(), "Icon", {.anchoredPosition = {0, 8}, .sizeDelta = {130, 130}});
  auto* sw = switchRect->node().addComponent<DemoSwitch>();
  sw->image = icon->node().addComponent<Image>(sp.vibrationOn);
  sw->image->raycastTarget = false;
  sw->on = sp.vibrationOn;
  sw->off = sp.vibrationOff;

  // Under the bar: a hint that fades in and out (a group: the hand and its text fade together); in the
  // corner a ring timer.
  auto* hint = createUiNode(root, "Hint", {.anchorMin = {0.5f, 1}, .anchorMax = {0.5f, 1}, .anchoredPosition = {0, -560},
                                           .sizeDelta = {600, 300}});
  driver->hint = hint->node().addComponent<CanvasGroup>();
  driver->hint->blocksRaycasts = false;
  createUiNode(hint->node(), "Hand", {.anchoredPosition = {-150, 0}, .sizeDelta = {220, 220}})->node().addComponent<Image>(sp.hand);
  Text* hintText = label(hint->node(), "HintText", {.anchoredPosition = {110, 0}, .sizeDelta = {340, 120}}, "TAP!", 100, kWhite);
  hintText->outlineWidth = 6;
  hintText->outlineColor = kInk;
  auto* ringRect = createUiNode(root, "Ring", {.anchorMin = {1, 0}, .anchorMax = {1, 0}, .pivot = {1, 0},
                                               .anchoredPosition = {-60, 60}, .sizeDelta = {150, 150}});
  driver->ring = ringRect->node().addComponent<Image>(sp.ring, kOrange);
  driver->ring->type = ImageType::Filled;
  driver->ring->fillMethod = FillMethod::Radial360;
  return canvas;
}

}  // namespace engine
