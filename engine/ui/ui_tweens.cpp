#include "engine/ui/ui_tweens.h"

namespace engine::tween {

Tween fade(CanvasGroup& g, float alpha, float seconds) {
  return to(g, [&g] { return g.alpha; }, [&g](float a) { g.alpha = a; }, alpha, seconds);
}

Tween fadeColorAlpha(Graphic& g, float alpha, float seconds) {
  return to(g, [&g] { return g.color.a; }, [&g](float a) { g.color.a = a; }, alpha, seconds);
}

Tween color(Graphic& g, const glm::vec4& rgba, float seconds) {
  return to(g, [&g] { return g.color; }, [&g](const glm::vec4& c) { g.color = c; }, rgba, seconds);
}

Tween fill(Image& image, float amount, float seconds) {
  return to(image, [&image] { return image.fillAmount; }, [&image](float a) { image.fillAmount = a; }, amount, seconds);
}

Tween anchorPos(RectTransform& rect, const glm::vec2& position, float seconds) {
  return to(rect, [&rect] { return rect.anchoredPosition(); }, [&rect](const glm::vec2& p) { rect.setAnchoredPosition(p); },
            position, seconds);
}

}  // namespace engine::tween
