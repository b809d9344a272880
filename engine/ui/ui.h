// The screen UI: canvases scaled from a 1080x1920 portrait reference, rect transforms, canvas groups,
// images (sprites, tint, fill), texts, world-space canvases, taps and "is the pointer over the UI".
// UI elements are components on nodes, so game code finds, shows, hides and tweens them like any other.
//
//   auto& ui = engine.system<engine::UiSystem>();
//   engine::Canvas* canvas = engine::createCanvas(scene, "Canvas");
//   auto* panel = engine::createUiNode(canvas->node(), "Panel", {.sizeDelta = {900, 600}});
//   panel->node().addComponent<engine::Image>(ui.sprites().panel);
//   auto* group = panel->node().addComponent<engine::CanvasGroup>();
//   auto* button = engine::createUiNode(panel->node(), "Start", {.sizeDelta = {500, 160}});
//   button->node().addComponent<engine::Image>(ui.sprites().button, glm::vec4(0.3f, 0.8f, 0.3f, 1));
//   button->node().addComponent<engine::Button>()->onClick.subscribe(this, &Game::onStart);
//   if (input.pointerPressed() && !ui.isPointerOverUI()) { /* a press on the game view */ }
#pragma once

#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/sprite.h"
#include "engine/ui/sprites.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_demo.h"
#include "engine/ui/ui_system.h"
#include "engine/ui/ui_tweens.h"
