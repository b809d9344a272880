#include "game/content/level/level_overlay.h"

#include <algorithm>
#include <filesystem>

#include "engine/render/camera.h"
#include "engine/render/debug_draw.h"
#include "engine/ui/ui.h"
#include "game/content/level/level_kinds.h"

namespace Quorral::content {

engine::Node& LevelOverlay::labelCanvas() {
  if (!canvas_) {
    engine::CanvasSettings settings;
    settings.sortOrder = 1000;  // over the game's own UI
    canvas_ = &engine::createCanvas(scene(), "Overlay Labels", settings, &node())->node();
    texts_.clear();
    // A play by --level is labelled "LEVEL 1", "LEVEL 2" as any other: the file tells what it is.
    auto* rect = engine::createUiNode(*canvas_, "Level File",
                                      {.anchorMin = {0.5f, 0}, .anchorMax = {0.5f, 0}, .anchoredPosition = {0, 40},
                                       .sizeDelta = {1000, FILE_LABEL_SIZE * 1.3f}});
    std::string file = std::filesystem::path(level ? level->file : "").filename().string();
    if (level && level->theme) file += "  (" + level->theme->name + ")";
    fileText_ = rect->node().addComponent<engine::Text>(file, FILE_LABEL_SIZE);
    fileText_->outlineWidth = 3;
    fileText_->shrinkToFit = true;
  }
  return *canvas_;
}

engine::Text* LevelOverlay::labelText(std::size_t i) {
  engine::Node& canvas = labelCanvas();
  while (texts_.size() <= i) {
    auto* rect = engine::createUiNode(canvas, "Label", {.sizeDelta = {600, LABEL_SIZE * 1.3f}});
    auto* text = rect->node().addComponent<engine::Text>("", LABEL_SIZE);
    text->outlineWidth = 2;
    texts_.emplace_back(text);
  }
  return texts_[i].get();
}

void LevelOverlay::afterUpdate() {
  shown_.clear();
  auto& dbg = engine().system<engine::DebugDraw>();
  if (canvas_) canvas_->setActive(dbg.enabled());
  if (!dbg.enabled() || !level) return;
  labelCanvas();

  LevelOverlayDraw draw{dbg, *level, [this](const std::string& name) -> engine::Node* {
                          auto it = objects.find(name);
                          return it == objects.end() ? nullptr : it->second.get();
                        }, {}};
  for (const LevelKind& kind : levelKinds())
    if (kind.overlay) kind.overlay(draw);

  for (const auto& label : draw.labels) shown_.push_back(label.text);
  engine::Camera* cam = engine::Camera::main(scene());
  // Nearest first, and a label that would cover one already placed is left off: the names at the far
  // end of a level would otherwise pile into one unreadable stack.
  std::vector<std::pair<glm::vec3, const LevelOverlayDraw::Label*>> onScreen;
  for (const auto& label : draw.labels)
    if (const glm::vec3 p = cam ? cam->worldToScreenPoint(label.at) : glm::vec3(0); p.z > 0) onScreen.push_back({p, &label});
  std::stable_sort(onScreen.begin(), onScreen.end(), [](const auto& a, const auto& b) { return a.first.z < b.first.z; });
  const glm::vec2 screen(engine().screenSize());
  const float scale = canvas_->getComponent<engine::Canvas>()->scaleFactor(screen);
  std::vector<std::pair<glm::vec2, glm::vec2>> placed;  // screen rectangles, lowest corner then highest
  std::size_t used = 0;
  for (const auto& [p, label] : onScreen) {
    if (labelsWithin > 0 && glm::distance(label->at, cam->node().position()) > labelsWithin) continue;
    engine::Text* text = labelText(used);
    text->text = label->text;
    text->fontSize = LABEL_SIZE * labelScale;
    const glm::vec2 half = glm::vec2(text->preferredWidth() + 2 * text->outlineWidth, text->fontSize) * scale * 0.5f;
    const glm::vec2 lo = glm::vec2(p) - half, hi = glm::vec2(p) + half;
    const bool covers = std::any_of(placed.begin(), placed.end(), [&](const auto& r) {
      return lo.x < r.second.x && r.first.x < hi.x && lo.y < r.second.y && r.first.y < hi.y;
    });
    if (covers) continue;
    placed.push_back({lo, hi});
    ++used;
    text->color = label->colour;
    text->node().setActive(true);
    text->node().setPosition({p.x, screen.y - p.y, 0});
  }
  for (std::size_t i = used; i < texts_.size(); ++i)
    if (texts_[i]) texts_[i]->node().setActive(false);
}

}  // namespace Quorral::content
