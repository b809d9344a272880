// Text: one or more lines ('\n') of the UI font in the node's rectangle, aligned inside it. Sizes are
// canvas units (the height of a line is about 1.17 x fontSize). Formatting ("LEVEL {0}") is the
// caller's: set the finished string. An outline and a drop shadow give titles their weight.
// Texts do not take the pointer unless raycastTarget is set, so labels never swallow a press.
#pragma once

#include <string>

#include "engine/ui/graphic.h"

namespace engine {

enum class TextAlign { TopLeft, Top, TopRight, Left, Center, Right, BottomLeft, Bottom, BottomRight };

class Text : public Graphic {
public:
  Text() { raycastTarget = false; }
  explicit Text(std::string s, float size = 80.0f, TextAlign a = TextAlign::Center) : Text() {
    text = std::move(s);
    fontSize = size;
    align = a;
  }

  std::string text;
  float fontSize = 80.0f;              // canvas units
  TextAlign align = TextAlign::Center;
  bool shrinkToFit = false;            // a line wider than the rectangle is drawn smaller to fit
  float outlineWidth = 0.0f;           // canvas units; 0 = none
  glm::vec4 outlineColor{0, 0, 0, 1};  // alpha multiplies the text's alpha
  glm::vec2 shadowOffset{0.0f};        // canvas units (y up); zero = no shadow
  glm::vec4 shadowColor{0, 0, 0, 0.35f};

  // Width of the widest line at the size it will be drawn (after shrinkToFit), canvas units.
  float preferredWidth();
  void populate(UiMesh& mesh) override;

private:
  float drawnSize(float rectWidth);
};

}  // namespace engine
