#include "engine/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
#include "engine/render/convex_hull.h"
#include "engine/render/light.h"
#include "engine/render/mesh_renderer.h"
#include "engine/render/particle_system.h"
#include "engine/render/render_constants.h"
#include "engine/render/render_registry.h"
#include "engine/render/skinned_mesh_renderer.h"
#include "engine/render/trail_renderer.h"

namespace engine {

namespace {

// Sphere against the six planes of a view-projection (Gribb-Hartmann extraction).
class Frustum {
public:
  // glm stores columns, so the transpose makes t[i] the matrix's row i. A clip-space bound such as
  // -w <= x becomes the plane row 3 + row 0, positive on the inner side.
  explicit Frustum(const glm::mat4& m) {
    glm::mat4 t = glm::transpose(m);
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    // Unit normals turn the plane equation into a distance in world units, which sees() compares
    // with a radius.
    for (auto& p : planes_) p /= glm::length(glm::vec3(p));
  }
  // Rejects a sphere only when it lies wholly behind one plane, so one near a corner of the view
  // may pass although it is outside; nothing visible is lost.
  bool sees(const glm::vec3& c, float r) const {
    for (const auto& p : planes_)
      if (glm::dot(glm::vec3(p), c) + p.w < -r) return false;
    return true;
  }

private:
  std::array<glm::vec4, 6> planes_;
};

float maxScale(const glm::mat4& m) {
  return std::max({glm::length(glm::vec3(m[0])), glm::length(glm::vec3(m[1])), glm::length(glm::vec3(m[2]))});
}

using Sprite = DrawList::Scratch::Quad;

// Grows DrawList::casterRect and casterNearest by each caster's bounding sphere seen along the light,
// widened by the lit pass's filter and normal offset.
class CasterBounds {
public:
  explicit CasterBounds(DrawList& out) : out_(out), m_(out.lightViewProjection) {
    // An orthographic box: each row of the rotation part is one axis's scale.
    for (int i = 0; i < 3; ++i) scale_[i] = glm::length(glm::vec3(m_[0][i], m_[1][i], m_[2][i])) * 0.5f;
    // Minimum above maximum, so the first caster's bounds replace both corners.
    out.casterRect = glm::vec4(1, 1, 0, 0);  // empty until a caster comes
    out.casterNearest = 1;
  }
  void add(const glm::vec3& center, float radius) {
    glm::vec3 p = glm::vec3(m_ * glm::vec4(center, 1)) * 0.5f + 0.5f;  // the map's texture space
    constexpr float MARGIN = 3.0f / render::SHADOW_MAP_SIZE;
    glm::vec2 r = glm::vec2(radius * scale_.x, radius * scale_.y) + MARGIN;
    glm::vec2 lo = glm::clamp(glm::min(glm::vec2(out_.casterRect), glm::vec2(p) - r), 0.0f, 1.0f);
    glm::vec2 hi = glm::clamp(glm::max(glm::vec2(out_.casterRect.z, out_.casterRect.w), glm::vec2(p) + r), 0.0f, 1.0f);
    out_.casterRect = glm::vec4(lo, hi);
    // Depth grows away from the light, so the sphere's near side is its centre less its radius;
    // the value is not clamped and can fall below 0.
    out_.casterNearest = std::min(out_.casterNearest, p.z - radius * scale_.z);
  }

private:
  DrawList& out_;
  glm::mat4 m_;
  glm::vec3 scale_{0};
};

// The box around every bone's share of a skinned mesh: a vertex is a weighted mean of its bones'
// placements of it, so it lies within the hull of their spheres.
void skinnedBounds(const Mesh& mesh, const std::vector<glm::mat4>& palette, glm::vec3& lo, glm::vec3& hi) {
  lo = glm::vec3(INFINITY);
  hi = glm::vec3(-INFINITY);
  const auto& parts = mesh.boneParts();
  for (std::size_t i = 0; i < palette.size(); ++i) {
    const glm::mat4& m = palette[i];
    const bool own = i < parts.size();
    if (own && parts[i].radius < 0) continue;
    glm::vec3 c = glm::vec3(m * glm::vec4(own ? parts[i].center : mesh.boundsCenter(), 1));
    float r = (own ? parts[i].radius : mesh.boundsRadius()) * maxScale(m);
    lo = glm::min(lo, c - r);
    hi = glm::max(hi, c + r);
  }
  if (lo.x > hi.x) lo = hi = glm::vec3(palette.empty() ? glm::vec3(0) : glm::vec3(palette.front()[3]));
}

// The corners of a box from lo to hi in its own space, placed by `m`.
std::array<glm::vec3, 8> boxCorners(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& m) {
  std::array<glm::vec3, 8> c;
  for (int i = 0; i < 8; ++i)
    c[static_cast<std::size_t>(i)] = glm::vec3(m * glm::vec4(i & 1 ? hi.x : lo.x, i & 2 ? hi.y : lo.y, i & 4 ? hi.z : lo.z, 1));
  return c;
}

void pushQuad(std::vector<QuadVertex>& out, const std::array<QuadVertex, 4>& q) {
  out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
}

struct Builder {
  RenderRegistry& registry;
  DrawList& out;
  glm::vec3 camPos, camForward, camRight, camUp;
  std::vector<Sprite>& sprites = out.scratch.sorted;
  glm::mat4 lightView{1};  // world to the light's view: a turn, -Z along the light

  // Metres under a caster's lowest point down to which its shadow is looked for: the ground it
  // stands on and a step below it.
  static constexpr float REACH_DROP = 0.6f;
  // Items wider than this (the ground, a long wall) take shadows only inside the casters' reach as
  // marked on the screen; smaller ones take them all over when their bounds meet a caster's reach.
  static constexpr float LARGE_RADIUS = 3;

  float depthOf(const glm::vec3& p) const { return glm::dot(p - camPos, camForward); }

  // A figure whose bounds span fewer pixels on screen (about 50 px tall) shows no facets: its coarse
  // cut draws the same.
  static constexpr float SMALL_PIXELS = 54;  // a standing figure's bounds span a little more than its height
  bool seenSmall(const DrawItem& item) const {
    // A centre level with or behind the camera has no usable projected size, so the full mesh
    // stays.
    if (item.depth <= 0) return false;
    // The radius becomes a height in clip space and then pixels. With projection[1][1] = 1 and
    // 1080 rows, a radius of 1 m spans 90 pixels at 12 m, which is small, and about 98 at 11 m,
    // which is not.
    const float across = 2 * item.radius * out.projection[1][1] / item.depth * 0.5f * static_cast<float>(out.screen.y);
    return across < SMALL_PIXELS;
  }

  void lighting(Scene& scene, const Camera& cam, bool shadowsAllowed) {
    Environment defaults;
    const Environment* env = Environment::find(scene);
    if (!env) env = &defaults;
    out.skyTop = env->skyTop;
    out.skyHorizon = env->skyHorizon;
    out.skyBottom = env->skyBottom;
    out.ambientSky = env->ambientSky;
    out.ambientGround = env->ambientGround;
    out.fogColor = env->fogColor;
    out.fogStart = env->fogStart;
    out.fogEnd = std::max(env->fogEnd, env->fogStart + 0.01f);
    out.skyPolygon = skyPolygon(out.projection * out.view, camPos, camForward, env->skyBelowHorizon);

    DirectionalLight* light = nullptr;
    registry.lights.forEach([&](DirectionalLight* l) {
      if (!light && l->isActiveAndEnabled()) light = l;
    });
    out.hasLight = light != nullptr;
    if (!light) return;
    out.lightDirection = glm::normalize(light->node().forward());
    out.lightColor = light->color * light->intensity;
    out.shadows = shadowsAllowed && light->shadows && light->shadowDistance > 0;
    out.shadowStrength = glm::clamp(light->shadowStrength, 0.0f, 1.0f);
    if (!out.shadows) return;

    // The shadow box: a sphere ahead of the camera, seen along the light, snapped to whole texels so
    // that shadow edges do not crawl while the camera moves.
    constexpr auto SHADOW_TEXELS = static_cast<float>(render::SHADOW_MAP_SIZE);
    float radius = std::min(light->shadowDistance, cam.farClip) * 0.5f;
    glm::vec3 center = camPos + camForward * radius;
    glm::vec3 up = std::abs(out.lightDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    lightView = glm::lookAt(glm::vec3(0), out.lightDirection, up);
    glm::vec3 c = glm::vec3(lightView * glm::vec4(center, 1));
    float texel = 2 * radius / SHADOW_TEXELS;
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    constexpr float CASTER_REACH = 4;  // radii toward the light that still cast into the box
    glm::mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius * CASTER_REACH,
                                -c.z + radius);
    out.lightViewProjection = proj * lightView;
  }

  // The caster's box followed down the light to REACH_DROP under its lowest point; across the light's
  // view, the box around that, for the small items' test.
  void addReach(const std::array<glm::vec3, 8>& corners) {
    float bottom = INFINITY;
    for (const glm::vec3& c : corners) bottom = std::min(bottom, c.y);
    const float floor = bottom - REACH_DROP, down = std::max(-out.lightDirection.y, 0.1f);
    ShadowReach reach{corners, corners};
    for (glm::vec3& e : reach.ends) e += out.lightDirection * ((e.y - floor) / down);
    // Down the light is straight into the light's view, so the ends lie on the corners there.
    auto& reaches = out.scratch.reaches;
    if (out.scratch.reachCount == reaches.size()) reaches.emplace_back();
    auto& r = reaches[out.scratch.reachCount++];
    r.outline.clear();
    glm::vec2 a(INFINITY), b(-INFINITY);
    r.high = -INFINITY;
    for (const glm::vec3& p : reach.corners) {
      const glm::vec2 l = glm::vec2(lightView * glm::vec4(p, 1));
      a = glm::min(a, l);
      b = glm::max(b, l);
      r.outline.push_back(l);
      r.high = std::max(r.high, p.y);
    }
    render::convexHull(r.outline, out.scratch.hullScratch);
    r.across = {a, b};
    r.low = floor;
    out.shadowReach.push_back(reach);
  }

  // An item meets a reach when their boxes overlap across the light and in height: the low ground
  // far under a caster takes nothing from it.
  ShadowLookup lookupFor(const DrawItem& item, bool large) const {
    if (!out.shadows) return ShadowLookup::None;
    const glm::vec3 c = glm::vec3(lightView * glm::vec4(item.center, 1));
    for (std::size_t i = 0; i < out.scratch.reachCount; ++i) {
      const auto& reach = out.scratch.reaches[i];
      const glm::vec4& box = reach.across;
      if (c.x + item.radius >= box.x && c.x - item.radius <= box.z && c.y + item.radius >= box.y &&
          c.y - item.radius <= box.w && item.high >= reach.low && item.low <= reach.high &&
          render::insideBy(reach.outline, glm::vec2(c)) >= -item.radius)
        return large ? ShadowLookup::Marked : ShadowLookup::Always;
    }
    return ShadowLookup::None;
  }

  void shadowLookups() {
    for (DrawItem& item : out.opaque)
      if (item.shadow != ShadowLookup::None) item.shadow = lookupFor(item, item.radius > LARGE_RADIUS);
    for (DrawItem& item : out.transparent)
      if (item.shadow != ShadowLookup::None) item.shadow = lookupFor(item, false);
  }

  void meshes(const Frustum& frustum) {
    Frustum shadowBox(out.lightViewProjection);
    CasterBounds reach(out);
    out.scratch.reachCount = 0;
    auto cast = [&](const DrawItem& item, const std::array<glm::vec3, 8>& corners) {
      out.shadowCasters.push_back(item);
      reach.add(item.center, item.radius);
      addReach(corners);
    };
    registry.meshes.forEach([&](MeshRenderer* r) {
      if (!r->isActiveAndEnabled() || !r->mesh() || r->mesh()->data().indices.empty()) return;
      const Mesh& mesh = *r->mesh();
      glm::mat4 model = r->node().drawMatrix();  // simulated bodies between their last two steps
      glm::vec3 center = glm::vec3(model * glm::vec4(mesh.boundsCenter(), 1));
      float radius = mesh.boundsRadius() * maxScale(model);
      DrawItem item{&mesh, model, r->material().drawnColor(), r->material().smoothness, r->material().drawnEmission(),
                    depthOf(center), radius, center};
      if (!r->receiveShadows) item.shadow = ShadowLookup::None;
      const auto corners = boxCorners(mesh.boundsMin(), mesh.boundsMax(), model);
      item.low = INFINITY;
      item.high = -INFINITY;
      for (const glm::vec3& p : corners) {
        item.low = std::min(item.low, p.y);
        item.high = std::max(item.high, p.y);
      }
      if (out.shadows && r->castShadows && item.color.a >= 1 && shadowBox.sees(center, radius)) cast(item, corners);
      if (!frustum.sees(center, radius)) return;
      (item.color.a < 1 ? out.transparent : out.opaque).push_back(item);
    });
    std::vector<glm::mat4>& palette = out.scratch.palette;
    registry.skinnedMeshes.forEach([&](SkinnedMeshRenderer* r) {
      if (!r->isActiveAndEnabled() || !r->mesh() || r->mesh()->data().indices.empty()) return;
      r->boneMatrices(palette);
      if (palette.empty()) return;
      glm::vec3 lo, hi;
      skinnedBounds(*r->mesh(), palette, lo, hi);
      const glm::vec3 center = (lo + hi) * 0.5f;
      const float radius = glm::length(hi - lo) * 0.5f;
      DrawItem item{r->mesh().get(), glm::mat4(1), r->material().drawnColor(), r->material().smoothness,
                    r->material().drawnEmission(), depthOf(center), radius, center, lo.y, hi.y,
                    static_cast<int>(out.bones.size()), static_cast<int>(palette.size())};
      bool casts = out.shadows && r->castShadows && item.color.a >= 1 && shadowBox.sees(center, radius);
      bool seen = frustum.sees(center, radius);
      if (!casts && !seen) return;
      out.bones.insert(out.bones.end(), palette.begin(), palette.end());
      const Mesh* coarse = r->coarseMesh().get();
      if (coarse && coarse->data().indices.empty()) coarse = nullptr;
      if (casts) {
        DrawItem caster = item;
        if (coarse) caster.mesh = coarse;
        cast(caster, boxCorners(lo, hi, glm::mat4(1)));
      }
      if (!seen) return;
      if (coarse && seenSmall(item)) item.mesh = coarse;
      (item.color.a < 1 ? out.transparent : out.opaque).push_back(item);
    });
    shadowLookups();
    // Opaque by the far side of their bounds: a wide surface (the ground, a road on it) comes after what
    // stands on it, so the depth test spares the pixels it hides instead of shading them twice.
    std::sort(out.opaque.begin(), out.opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth + a.radius < b.depth + b.radius; });
    std::sort(out.transparent.begin(), out.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  }

  void trails() {
    std::vector<glm::vec3>& pts = out.scratch.points;
    std::vector<float>& ages = out.scratch.ages;
    std::vector<std::array<QuadVertex, 2>>& edges = out.scratch.edges;
    registry.trails.forEach([&](TrailRenderer* t) {
      if (!t->isActiveAndEnabled()) return;
      pts.clear();
      ages.clear();
      for (const TrailPoint& p : t->points()) {
        pts.push_back(p.position);
        ages.push_back(t->ageOf(p));
      }
      // While emitting the ribbon reaches the node itself, not only its last sample.
      glm::vec3 head = t->node().position();
      // The small distance avoids a zero-length last segment when the node rests on its newest
      // sample.
      if (t->emitting && (pts.empty() || glm::distance(pts.back(), head) > 1e-4f)) {
        pts.push_back(head);
        ages.push_back(0);
      }
      if (pts.size() < 2) return;
      edges.resize(pts.size());
      for (std::size_t i = 0; i < pts.size(); ++i) {
        glm::vec3 along = pts[std::min(i + 1, pts.size() - 1)] - pts[i > 0 ? i - 1 : 0];
        glm::vec3 side = glm::cross(along, camPos - pts[i]);
        float len = glm::length(side);
        // The cross product vanishes where the trail runs straight at the camera or its points
        // coincide; the camera's right then stands in.
        side = len > 1e-6f ? side / len : camRight;
        float w = glm::mix(t->startWidth, t->endWidth, ages[i]) * 0.5f;
        glm::vec4 col = glm::mix(t->startColor, t->endColor, ages[i]);
        // u stays 0 and v runs from -1 to 1, so quadFragment fades the ribbon across its width
        // only.
        edges[i] = {QuadVertex{pts[i] - side * w, {0, -1}, col}, QuadVertex{pts[i] + side * w, {0, 1}, col}};
      }
      for (std::size_t i = 0; i + 1 < pts.size(); ++i)
        sprites.push_back({depthOf((pts[i] + pts[i + 1]) * 0.5f), {edges[i][0], edges[i + 1][0], edges[i + 1][1], edges[i][1]}});
    });
  }

  void particles(const Frustum& frustum) {
    registry.particleSystems.forEach([&](ParticleSystem* ps) {
      if (!ps->isActiveAndEnabled()) return;
      for (const Particle& p : ps->particles()) {
        float half = ps->sizeOf(p) * 0.5f;
        // The quad's corners lie 1.41 times farther out than this radius, but quadFragment fades
        // the disc to nothing at half the size.
        if (!frustum.sees(p.position, half)) continue;
        glm::vec4 col = ps->colorOf(p);
        glm::vec3 r = camRight * half, u = camUp * half;
        std::array<QuadVertex, 4> q = {QuadVertex{p.position - r - u, {-1, -1}, col},
                                       QuadVertex{p.position + r - u, {1, -1}, col},
                                       QuadVertex{p.position + r + u, {1, 1}, col},
                                       QuadVertex{p.position - r + u, {-1, 1}, col}};
        // Adding light gives the same sum in any order, so these skip the sort.
        if (ps->settings.additive) pushQuad(out.additive, q);
        else sprites.push_back({depthOf(p.position), q});
      }
    });
    // Trail segments are already in the list, so ribbons and particles interleave by depth.
    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });
    for (const Sprite& s : sprites) pushQuad(out.blended, s.corners);
  }
};

}  // namespace

std::vector<glm::vec2> skyPolygon(const glm::mat4& viewProjection, const glm::vec3& cameraPosition, const glm::vec3& forward,
                                  float belowHorizon) {
  std::vector<glm::vec2> polygon = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
  const glm::vec3 flat(forward.x, 0, forward.z);
  if (belowHorizon >= 90 || glm::length(flat) < 1e-3f) return polygon;
  // Directions d on or above the tilted horizon satisfy dot(n, d) >= 0. A point of the far plane at
  // (x, y) unprojects to h / h.w, so the sign of dot(n, h.xyz) - dot(n, camera) h.w, which is linear in
  // x and y, tells the side.
  const float m = glm::radians(std::max(belowHorizon, -89.0f));
  const glm::vec3 n = glm::vec3(0, 1, 0) * std::cos(m) + glm::normalize(flat) * std::sin(m);
  const glm::mat4 inv = glm::inverse(viewProjection);
  const float nc = glm::dot(n, cameraPosition);
  auto column = [&](int i) { return glm::dot(n, glm::vec3(inv[i])) - nc * inv[i].w; };
  const float a = column(0), b = column(1), c = column(2) + column(3);
  auto side = [&](const glm::vec2& p) { return a * p.x + b * p.y + c; };
  // The screen's square clipped to that half-plane.
  std::vector<glm::vec2> kept;
  for (std::size_t i = 0; i < polygon.size(); ++i) {
    const glm::vec2 p = polygon[i], q = polygon[(i + 1) % polygon.size()];
    const float sp = side(p), sq = side(q);
    if (sp >= 0) kept.push_back(p);
    if ((sp >= 0) != (sq >= 0)) kept.push_back(p + (q - p) * (sp / (sp - sq)));
  }
  return kept.size() >= 3 ? kept : std::vector<glm::vec2>{};
}

void DrawList::clear() {
  DrawList fresh;
  auto keep = [](auto& kept, auto& into) {
    kept.clear();
    std::swap(kept, into);
  };
  keep(opaque, fresh.opaque);
  keep(transparent, fresh.transparent);
  keep(shadowCasters, fresh.shadowCasters);
  keep(bones, fresh.bones);
  keep(blended, fresh.blended);
  keep(additive, fresh.additive);
  keep(lines, fresh.lines);
  keep(skyPolygon, fresh.skyPolygon);
  keep(shadowReach, fresh.shadowReach);
  keep(scratch.sorted, fresh.scratch.sorted);
  fresh.scratch = std::move(scratch);  // the rest is overwritten before it is read
  *this = std::move(fresh);
}

bool buildDrawList(Engine& engine, DrawList& out, bool shadows) {
  out.clear();
  Scene& scene = engine.scene();
  Camera* cam = Camera::main(scene);
  if (!cam) return false;
  out.screen = engine.screenSize();
  out.view = cam->viewMatrix();
  out.projection = cam->projectionMatrix();
  out.cameraPosition = cam->eyePosition();
  out.farClip = cam->farClip;

  glm::quat rot = cam->eyeRotation();
  Builder b{engine.system<RenderRegistry>(), out, out.cameraPosition, rot * glm::vec3(0, 0, -1), rot * glm::vec3(1, 0, 0),
            rot * glm::vec3(0, 1, 0)};
  Frustum frustum(out.projection * out.view);
  b.lighting(scene, *cam, shadows);
  b.meshes(frustum);
  b.trails();
  b.particles(frustum);
  if (auto* dbg = engine.findSystem<DebugDraw>(); dbg && dbg->enabled()) out.lines = dbg->lines();
  return true;
}

}  // namespace engine
