#include "engine/ui/text.h"

#include <algorithm>
#include <string_view>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/ui/font.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace engine {

namespace {

std::vector<std::string_view> splitLines(const std::string& text) {
  std::vector<std::string_view> lines;
  std::string_view rest(text);
  for (;;) {
    const std::size_t nl = rest.find('\n');
    lines.push_back(rest.substr(0, nl));
    if (nl == std::string_view::npos) break;
    rest.remove_prefix(nl + 1);
  }
  return lines;
}

int column(TextAlign a) { return static_cast<int>(a) % 3; }  // 0 left, 1 centre, 2 right
int row(TextAlign a) { return static_cast<int>(a) / 3; }      // 0 top, 1 middle, 2 bottom

}  // namespace

float Text::drawnSize(float rectWidth) {
  Font* font = scene().engine().system<UiSystem>().font();
  if (!font || !shrinkToFit) return fontSize;
  float widest = 0;
  for (auto line : splitLines(text)) widest = std::max(widest, font->lineWidth(line, fontSize));
  return widest > rectWidth && widest > 0 ? fontSize * rectWidth / widest : fontSize;
}

float Text::preferredWidth() {
  Font* font = scene().engine().system<UiSystem>().font();
  RectTransform* rt = rectTransform();
  if (!font) return 0;
  const float size = drawnSize(rt ? rt->rect().size.x : 0);
  float widest = 0;
  for (auto line : splitLines(text)) widest = std::max(widest, font->lineWidth(line, size));
  return widest;
}

void Text::populate(UiMesh& mesh) {
  UiSystem& ui = scene().engine().system<UiSystem>();
  Font* font = ui.font();
  RectTransform* rt = rectTransform();
  if (!font || !rt || text.empty()) return;
  mesh.texture = ui.fontTexture();
  const LocalRect r = rt->rect();
  const float size = drawnSize(r.size.x);
  const auto lines = splitLines(text);
  const float lineH = font->lineHeight(size), asc = font->ascent(size);
  const float blockH = lineH * static_cast<float>(lines.size() - 1) + asc + font->descent(size);
  const float top = row(align) == 0 ? r.max().y : row(align) == 1 ? r.center().y + blockH * 0.5f : r.min.y + blockH;

  // The outline is drawn with each glyph, from the field around it: the quads grow to hold it, plus
  // a little for the edge's soft fringe.
  const bool outlined = outlineWidth > 0 && outlineColor.a > 0;
  const float margin = (outlined ? outlineWidth : 0.0f) + size * 0.03f;
  std::vector<GlyphQuad> quads;  // pen-relative, with each line's origin alongside
  std::vector<glm::vec2> origins;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const float w = font->lineWidth(lines[i], size);
    const float x = column(align) == 0 ? r.min.x : column(align) == 1 ? r.center().x - w * 0.5f : r.max().x - w;
    const glm::vec2 origin(x, top - asc - lineH * static_cast<float>(i));
    font->layoutLine(lines[i], size, quads, margin);
    origins.resize(quads.size(), origin);
  }
  auto emit = [&](glm::vec2 offset, glm::vec4 c, glm::vec4 rim, float rimOffset) {
    for (std::size_t i = 0; i < quads.size(); ++i)
      mesh.glyph(origins[i] + quads[i].min + offset, origins[i] + quads[i].max + offset, quads[i].uvTopLeft,
                 quads[i].uvBottomRight, c, rim, rimOffset);
  };
  if (shadowOffset != glm::vec2(0) && shadowColor.a > 0)
    emit(shadowOffset, glm::vec4(glm::vec3(shadowColor), shadowColor.a * color.a), glm::vec4(0), 0);
  const float rim = outlined ? font->edgeOffset(outlineWidth, size) : 0.0f;
  emit(glm::vec2(0), color, outlined ? glm::vec4(glm::vec3(outlineColor), outlineColor.a * color.a) : glm::vec4(0), rim);
}

}  // namespace engine
