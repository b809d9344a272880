#include "engine/ui/ui_system.h"

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstdio>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/scene.h"
#include "engine/input/input.h"
#include "engine/ui/button.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_group.h"
#include "engine/data/data.h"
#include "engine/ui/font.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

void combine(GroupState& s, const Node& n) {
  for (auto* g : n.getComponents<CanvasGroup>()) {
    if (!g->enabled()) continue;
    s.alpha *= g->alpha;
    s.interactable = s.interactable && g->interactable;
    s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
  }
}

// Groups above a canvas count too (a canvas may sit under a faded node).
GroupState stateAbove(const Node& n) { return n.parent() ? effectiveGroupState(*n.parent()) : GroupState{}; }

void syncTree(Node& n) {
  if (auto* r = n.getComponent<RectTransform>()) r->sync();
  for (auto& c : n.children()) syncTree(*c);
}

bool hits(Graphic& g, glm::vec3 uiWorld) {
  RectTransform* rt = g.rectTransform();
  if (!rt) return false;
  const glm::vec3 scale = g.node().lossyScale();
  if (std::abs(scale.x) < 1e-6f || std::abs(scale.y) < 1e-6f) return false;
  const glm::vec3 local = g.node().inverseTransformPoint(uiWorld);
  return rt->rect().contains(glm::vec2(local));
}

Graphic* raycastNode(Node& n, glm::vec3 p, GroupState s) {
  if (!n.activeSelf() || n.destroyPending()) return nullptr;
  combine(s, n);
  if (!s.blocksRaycasts) return nullptr;  // nothing below a group that lets the pointer through is hit
  for (std::size_t i = n.childCount(); i-- > 0;)
    if (Graphic* g = raycastNode(*n.child(i), p, s)) return g;
  auto graphics = n.getComponents<Graphic>();
  for (auto it = graphics.rbegin(); it != graphics.rend(); ++it)
    if ((*it)->enabled() && (*it)->raycastTarget && hits(**it, p)) return *it;
  return nullptr;
}

// The receiver of a tap on g: the nearest TapReceiver on its node or above, within its canvas.
Component* receiverOf(Graphic* g) {
  if (!g) return nullptr;
  for (Node* n = &g->node(); n; n = n->parent()) {
    for (auto& c : n->components())
      if (!c->destroyPending() && c->enabled() && dynamic_cast<TapReceiver*>(c.get())) return c.get();
    if (n->getComponent<Canvas>() && n->getComponent<Canvas>()->isRoot()) break;
  }
  return nullptr;
}

struct Painter {
  std::vector<OverlayBatch>& out;
  glm::vec2 screen;
  UiMesh mesh;

  void emit(const glm::mat4& toScreen, bool projected, float alpha) {
    if (mesh.vertices.empty()) return;
    if (out.empty() || out.back().texture != mesh.texture || out.back().text != mesh.text)
      out.push_back(OverlayBatch{mesh.texture, {}, {}, mesh.text});
    auto& dst = out.back().vertices;
    for (std::size_t i = 0; i + 2 < mesh.vertices.size(); i += 3) {
      OverlayVertex tri[3];
      bool visible = true;
      for (int k = 0; k < 3; ++k) {
        const OverlayVertex& v = mesh.vertices[i + k];
        glm::vec4 p = toScreen * glm::vec4(v.position, 0.0f, 1.0f);
        if (projected) {
          if (p.w <= 1e-4f) visible = false;  // behind the camera
          p /= p.w;
          p = glm::vec4((p.x + 1) * 0.5f * screen.x, (1 - p.y) * 0.5f * screen.y, 0, 1);
        } else {
          p.y = screen.y - p.y;  // UI world is y up from the bottom; the overlay is y down
        }
        tri[k] = v;
        tri[k].position = glm::vec2(p);
        tri[k].color.a *= alpha;
        tri[k].outlineColor.a *= alpha;
      }
      if (visible) dst.insert(dst.end(), tri, tri + 3);
    }
    if (dst.empty()) {
      out.pop_back();
      return;
    }
    // Only an unfaded, unrotated screen rectangle stays a rectangle of opaque pixels.
    const bool upright = toScreen[0][1] == 0 && toScreen[1][0] == 0;
    if (projected || alpha < 1 || !upright) return;
    for (const glm::vec4& r : mesh.opaqueRects) {
      const glm::vec4 a = toScreen * glm::vec4(r.x, r.y, 0, 1), b = toScreen * glm::vec4(r.z, r.w, 0, 1);
      const float left = std::min(a.x, b.x), right = std::max(a.x, b.x);
      const float top = screen.y - std::max(a.y, b.y), bottom = screen.y - std::min(a.y, b.y);
      if (right > left && bottom > top) out.back().opaqueRects.emplace_back(left, top, right, bottom);
    }
  }

  // toScreen gives, for a node, the matrix from its local points to the screen (or clip space when projected).
  template <class ToScreen>
  void paint(Node& n, GroupState s, const ToScreen& toScreen, bool projected) {
    if (!n.activeSelf()) return;
    combine(s, n);
    if (s.alpha <= 0.0f) return;
    for (auto* g : n.getComponents<Graphic>()) {
      if (!g->enabled() || g->color.a <= 0.0f) continue;
      mesh.vertices.clear();
      mesh.opaqueRects.clear();
      mesh.texture = 0;
      mesh.text = false;
      g->populate(mesh);
      emit(toScreen(n), projected, s.alpha);
    }
    for (auto& c : n.children()) paint(*c, s, toScreen, projected);
  }
};

}  // namespace

UiSystem::UiSystem(Engine& engine) : engine_(&engine) {
  engine.onPhase(Phase::Pointer, [this] { handlePointer(); });
  engine.onPhase(Phase::FrameEnd, [this] { endOfFrame(); });
  sprites_ = paintBuiltinSprites([this](OverlayTexture t) { return addTexture(std::move(t)); });
}

UiSystem::~UiSystem() = default;

std::vector<Canvas*> UiSystem::rootCanvases(bool frontFirst) {
  std::vector<Canvas*> roots;
  for (Canvas* c : engine_->scene().findAll<Canvas>())
    if (c->isRoot() && c->isActiveAndEnabled()) roots.push_back(c);
  // World canvases lie in the scene, under every screen canvas; then sort order; ties keep scene order.
  std::stable_sort(roots.begin(), roots.end(), [](Canvas* a, Canvas* b) {
    const bool wa = a->mode() == CanvasMode::World, wb = b->mode() == CanvasMode::World;
    if (wa != wb) return wa;
    return a->sortOrder() < b->sortOrder();
  });
  if (frontFirst) std::reverse(roots.begin(), roots.end());
  return roots;
}

void UiSystem::layout() {
  for (Canvas* c : rootCanvases(false)) syncTree(c->node());
}

std::vector<OverlayBatch> UiSystem::buildBatches() {
  layout();
  std::vector<OverlayBatch> out;
  const glm::vec2 screen(engine_->screenSize());
  Painter painter{out, screen, {}};
  for (Canvas* canvas : rootCanvases(false)) {
    Node& root = canvas->node();
    if (canvas->mode() == CanvasMode::Screen) {
      painter.paint(root, stateAbove(root), [](Node& n) { return n.worldMatrix(); }, false);
      continue;
    }
    glm::mat4 clip;
    if (!canvas->worldToClip(screen, clip)) continue;
    // Mirrored in x so that the canvas reads correctly from the side its forward (-Z) points to.
    const glm::mat4 rootWorld = root.worldMatrix();
    if (std::abs(glm::determinant(rootWorld)) < 1e-12f) continue;  // scaled to nothing
    const glm::mat4 face = clip * rootWorld * glm::scale(glm::mat4(1), glm::vec3(-1, 1, 1)) * glm::inverse(rootWorld);
    painter.paint(root, stateAbove(root), [&face](Node& n) { return face * n.worldMatrix(); }, true);
  }
  return out;
}

void UiSystem::endOfFrame() {
  batches_ = buildBatches();
  if (!sink_) return;
  std::vector<OverlayBatch> submitted = batches_;
  for (auto& b : submitted) b.texture = sinkId(b.texture);
  sink_->submit(std::move(submitted));
}

void UiSystem::sceneWillLoad() {
  pressed_.reset();
  pressActive_ = false;
}

void UiSystem::setSink(OverlaySink* sink) {
  sink_ = sink;
  sinkIds_.clear();
  if (!sink_) return;
  for (const auto& t : textures_) sinkIds_.push_back(sink_->createTexture(t));
}

TextureId UiSystem::sinkId(TextureId local) const {
  if (local == 0 || local > sinkIds_.size()) return 0;
  return sinkIds_[local - 1];
}

TextureId UiSystem::addTexture(OverlayTexture texture) {
  textures_.push_back(std::move(texture));
  if (sink_) sinkIds_.push_back(sink_->createTexture(textures_.back()));
  return static_cast<TextureId>(textures_.size());
}

void UiSystem::updateTexture(TextureId id, OverlayTexture texture) {
  assert(id > 0 && id <= textures_.size());
  textures_[id - 1] = std::move(texture);
  if (sink_ && sinkId(id) != 0) sink_->updateTexture(sinkId(id), textures_[id - 1]);
}

Font* UiSystem::font() {
  if (!fontTried_) {
    fontTried_ = true;
    Problems problems;
    font_ = Font::load(kDefaultFontPath, problems);
    if (!font_)
      std::fprintf(stderr, "quorral: ui: %s (texts are not drawn; install fonts-dejavu-core)\n", problems.text().c_str());
    else
      fontTexture_ = addTexture(font_->atlas());
  }
  return font_.get();
}

TextureId UiSystem::fontTexture() {
  font();
  return fontTexture_;
}

glm::vec2 UiSystem::toUiWorld(glm::vec2 p) const { return {p.x, static_cast<float>(engine_->screenSize().y) - p.y}; }
glm::vec2 UiSystem::toScreen(glm::vec2 p) const { return {p.x, static_cast<float>(engine_->screenSize().y) - p.y}; }

Graphic* UiSystem::raycast(glm::vec2 screenPoint) {
  layout();
  const glm::vec3 p(toUiWorld(screenPoint), 0.0f);
  for (Canvas* canvas : rootCanvases(true)) {
    if (canvas->mode() != CanvasMode::Screen) continue;  // world canvases show, they take no taps
    if (Graphic* g = raycastNode(canvas->node(), p, stateAbove(canvas->node()))) return g;
  }
  return nullptr;
}

bool UiSystem::isPointerOverUI() {
  const Input* input = engine_->findSystem<Input>();
  return input && isOverUI(input->pointerPosition());
}

void UiSystem::handlePointer() {
  const Input* input = engine_->findSystem<Input>();
  if (!input) return;
  const PointerState& p = input->snapshot().pointer;
  if (p.pressed) {
    pressActive_ = true;
    pressed_ = Ref<Component>(receiverOf(raycast(p.position)));
  }
  if (!p.released || !pressActive_) return;
  pressActive_ = false;
  Component* target = pressed_.get();
  pressed_.reset();
  if (!target || receiverOf(raycast(p.position)) != target) return;  // released elsewhere: no tap
  if (!target->isActiveAndEnabled() || target->node().destroyPending() || !effectiveGroupState(target->node()).interactable) return;
  Node* node = &target->node();
  dynamic_cast<TapReceiver*>(target)->onTap();
  onTap.raise(node);
}

std::optional<glm::vec2> UiSystem::screenCenterOf(const std::string& nodeName) {
  Node* n = engine_->scene().find(nodeName);
  if (!n) return std::nullopt;
  return screenCenterOf(*n);
}

std::optional<glm::vec2> UiSystem::screenCenterOf(Node& node) {
  RectTransform* rt = node.getComponent<RectTransform>();
  if (!rt) return std::nullopt;
  layout();
  const auto c = rt->worldCorners();
  return toScreen(glm::vec2((c[0] + c[2]) * 0.5f));
}

}  // namespace engine
