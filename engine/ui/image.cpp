#include "engine/ui/image.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <glm/gtc/constants.hpp>

#include "engine/ui/rect_transform.h"

namespace engine {

namespace {

// An axis-aligned piece of the picture: where it goes and which part of the texture it shows.
struct Cell {
  glm::vec2 min, max;      // local units, y up
  glm::vec2 uvTL, uvBR;    // texture, y down
};

// The rectangle between the borders (local min x, min y, max x, max y), kept by slicedCells.
std::vector<Cell> slicedCells(const LocalRect& r, const Sprite& s, float borderScale, glm::vec4& center) {
  // Borders in units: left, bottom, right, top; shrunk together when the rectangle is too small.
  glm::vec4 b = s.border * borderScale;
  if (const float w = b.x + b.z; w > r.size.x) b.x *= r.size.x / w, b.z *= r.size.x / w;
  if (const float h = b.y + b.w; h > r.size.y) b.y *= r.size.y / h, b.w *= r.size.y / h;
  const glm::vec2 du = s.uvMax - s.uvMin;
  const float xs[4] = {r.min.x, r.min.x + b.x, r.max().x - b.z, r.max().x};
  const float us[4] = {s.uvMin.x, s.uvMin.x + du.x * s.border.x / s.size.x, s.uvMax.x - du.x * s.border.z / s.size.x, s.uvMax.x};
  const float ys[4] = {r.min.y, r.min.y + b.y, r.max().y - b.w, r.max().y};
  const float vs[4] = {s.uvMax.y, s.uvMax.y - du.y * s.border.y / s.size.y, s.uvMin.y + du.y * s.border.w / s.size.y, s.uvMin.y};
  center = glm::vec4(xs[1], ys[1], xs[2], ys[2]);
  std::vector<Cell> cells;
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      if (xs[i + 1] > xs[i] && ys[j + 1] > ys[j])
        cells.push_back({{xs[i], ys[j]}, {xs[i + 1], ys[j + 1]}, {us[i], vs[j + 1]}, {us[i + 1], vs[j]}});
  return cells;
}

// Keeps the part of each cell within [lo, hi] on one axis, with its texture coordinates.
void clipCells(std::vector<Cell>& cells, int axis, float lo, float hi) {
  std::vector<Cell> out;
  for (Cell c : cells) {
    const float a = std::max(c.min[axis], lo), b = std::min(c.max[axis], hi);
    if (b <= a) continue;
    const float span = c.max[axis] - c.min[axis];
    auto uvAt = [&](float x) {  // uv along the axis; the v axis runs downwards as y runs up
      const float t = (x - c.min[axis]) / span;
      return axis == 0 ? c.uvTL.x + (c.uvBR.x - c.uvTL.x) * t : c.uvBR.y + (c.uvTL.y - c.uvBR.y) * t;
    };
    const float ua = uvAt(a), ub = uvAt(b);
    if (axis == 0) {
      c.uvTL.x = ua, c.uvBR.x = ub;
    } else {
      c.uvBR.y = ua, c.uvTL.y = ub;
    }
    c.min[axis] = a, c.max[axis] = b;
    out.push_back(c);
  }
  cells = std::move(out);
}

void radialFill(UiMesh& mesh, const LocalRect& r, const Sprite& s, float amount, bool clockwise, glm::vec4 color) {
  const glm::vec2 c = r.center(), half = r.size * 0.5f;
  const glm::vec2 uvMin = s.valid() ? s.uvMin : glm::vec2(0), uvMax = s.valid() ? s.uvMax : glm::vec2(1);
  auto vertex = [&](glm::vec2 p) {
    const glm::vec2 t = (p - r.min) / r.size;
    return OverlayVertex{p, {uvMin.x + (uvMax.x - uvMin.x) * t.x, uvMin.y + (uvMax.y - uvMin.y) * (1 - t.y)}, color};
  };
  // The sweep starts at the top; a clockwise angle a points at (sin a, cos a).
  auto boundary = [&](float a) {
    glm::vec2 d(std::sin(a), std::cos(a));
    if (!clockwise) d.x = -d.x;
    const float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
    const float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
    return c + d * std::min(tx, ty);
  };
  const float sweep = glm::two_pi<float>() * amount;
  const float corner = std::atan2(half.x, half.y);
  const float stops[] = {corner, glm::pi<float>() - corner, glm::pi<float>() + corner, glm::two_pi<float>() - corner};
  std::vector<float> angles{0.0f};
  for (float a : stops)
    if (a < sweep) angles.push_back(a);
  angles.push_back(sweep);
  for (std::size_t i = 0; i + 1 < angles.size(); ++i) {
    if (angles[i + 1] <= angles[i]) continue;
    mesh.vertices.insert(mesh.vertices.end(), {vertex(c), vertex(boundary(angles[i])), vertex(boundary(angles[i + 1]))});
  }
}

}  // namespace

void Image::populate(UiMesh& mesh) {
  RectTransform* rt = rectTransform();
  if (!rt) return;
  LocalRect r = rt->rect();
  if (r.size.x <= 0 || r.size.y <= 0) return;
  mesh.texture = sprite.texture;
  const bool hasSprite = sprite.valid() && sprite.size.x > 0 && sprite.size.y > 0;

  if (type == ImageType::Filled && fillMethod == FillMethod::Radial360) {
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    if (amount > 0) radialFill(mesh, r, sprite, amount, fillClockwise, color);
    return;
  }

  if (preserveAspect && hasSprite && !sprite.sliced()) {
    const float k = std::min(r.size.x / sprite.size.x, r.size.y / sprite.size.y);
    const glm::vec2 fit = sprite.size * k;
    r = LocalRect{r.center() - fit * 0.5f, fit};
  }
  const bool slice = hasSprite && sprite.sliced() && type != ImageType::Simple;
  glm::vec4 center(r.min, r.max());
  std::vector<Cell> cells = slice ? slicedCells(r, sprite, borderScale, center)
                                  : std::vector<Cell>{{r.min, r.max(), hasSprite ? sprite.uvMin : glm::vec2(0),
                                                       hasSprite ? sprite.uvMax : glm::vec2(1)}};
  // Plain white, or a sliced sprite's solid middle, at full alpha hides what lies under it.
  const bool opaque = color.a >= 1 && type != ImageType::Filled && (slice ? sprite.opaqueCenter : !hasSprite);
  if (opaque && center.z > center.x && center.w > center.y) mesh.opaqueRects.push_back(center);
  if (type == ImageType::Filled) {
    const int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    const float amount = std::clamp(fillAmount, 0.0f, 1.0f);
    const float lo = r.min[axis], hi = r.max()[axis], len = (hi - lo) * amount;
    if (fillFromEnd)
      clipCells(cells, axis, hi - len, hi);
    else
      clipCells(cells, axis, lo, lo + len);
  }
  for (const Cell& c : cells) mesh.quad(c.min, c.max, c.uvTL, c.uvBR, color);
}

}  // namespace engine
