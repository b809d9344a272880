// Tweens of UI values, bound to the element's lifetime (a destroyed element's tween is dropped):
//
//   engine::tween::fade(group, 0.0f, 0.25f);              // a canvas group's alpha
//   engine::tween::fadeColorAlpha(label, 1.0f, 2.0f);     // a text's or image's colour alpha
//   engine::tween::color(popup, {1, 1, 1, 1}, 0.35f);
//   engine::tween::fill(bar, 0.66f, 0.15f);
//   engine::tween::anchorPos(coinRect, endRect.anchoredPosition(), 0.5f);
#pragma once

#include <glm/glm.hpp>

#include "engine/tween/tween.h"
#include "engine/ui/canvas_group.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"

namespace engine::tween {

Tween fade(CanvasGroup& group, float alpha, float seconds);
Tween fadeColorAlpha(Graphic& graphic, float alpha, float seconds);
Tween color(Graphic& graphic, const glm::vec4& rgba, float seconds);
Tween fill(Image& image, float amount, float seconds);
Tween anchorPos(RectTransform& rect, const glm::vec2& position, float seconds);

}  // namespace engine::tween
