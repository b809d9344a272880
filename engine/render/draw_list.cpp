#include "engine/render/draw_list.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/core/node.h"
#include "engine/core/scene.h"
#include "engine/render/camera.h"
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
  explicit Frustum(const glm::mat4& m) {
    glm::mat4 t = glm::transpose(m);
    planes_ = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (auto& p : planes_) p /= glm::length(glm::vec3(p));
  }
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
    out_.casterNearest = std::min(out_.casterNearest, p.z - radius * scale_.z);
  }

private:
  DrawList& out_;
  glm::mat4 m_;
  glm::vec3 scale_{0};
};

// The sphere around every bone's share of a skinned mesh: a vertex is a weighted mean of its bones'
// placements of it, so it lies within the hull of their spheres.
void skinnedBounds(const Mesh& mesh, const std::vector<glm::mat4>& palette, glm::vec3& center, float& radius) {
  glm::vec3 lo(INFINITY), hi(-INFINITY);
  for (const glm::mat4& m : palette) {
    glm::vec3 c = glm::vec3(m * glm::vec4(mesh.boundsCenter(), 1));
    float r = mesh.boundsRadius() * maxScale(m);
    lo = glm::min(lo, c - r);
    hi = glm::max(hi, c + r);
  }
  center = (lo + hi) * 0.5f;
  radius = glm::length(hi - lo) * 0.5f;
}

void pushQuad(std::vector<QuadVertex>& out, const std::array<QuadVertex, 4>& q) {
  out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
}

struct Builder {
  RenderRegistry& registry;
  DrawList& out;
  glm::vec3 camPos, camForward, camRight, camUp;
  std::vector<Sprite>& sprites = out.scratch.sorted;

  float depthOf(const glm::vec3& p) const { return glm::dot(p - camPos, camForward); }

  // A figure whose bounds span fewer pixels on screen (about 50 px tall) shows no facets: its coarse
  // cut draws the same.
  static constexpr float SMALL_PIXELS = 96;
  bool seenSmall(const DrawItem& item) const {
    if (item.depth <= 0) return false;
    const float across = 2 * item.radius * out.projection[1][1] / item.depth * 0.5f * static_cast<float>(out.screen.y);
    return across < SMALL_PIXELS;
  }

  void lighting(Scene& scene, const Camera& cam) {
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

    DirectionalLight* light = nullptr;
    registry.lights.forEach([&](DirectionalLight* l) {
      if (!light && l->isActiveAndEnabled()) light = l;
    });
    out.hasLight = light != nullptr;
    if (!light) return;
    out.lightDirection = glm::normalize(light->node().forward());
    out.lightColor = light->color * light->intensity;
    out.shadows = light->shadows && light->shadowDistance > 0;
    out.shadowStrength = glm::clamp(light->shadowStrength, 0.0f, 1.0f);
    if (!out.shadows) return;

    // The shadow box: a sphere ahead of the camera, seen along the light, snapped to whole texels so
    // that shadow edges do not crawl while the camera moves.
    constexpr auto SHADOW_TEXELS = static_cast<float>(render::SHADOW_MAP_SIZE);
    float radius = std::min(light->shadowDistance, cam.farClip) * 0.5f;
    glm::vec3 center = camPos + camForward * radius;
    glm::vec3 up = std::abs(out.lightDirection.y) > 0.99f ? glm::vec3(0, 0, 1) : glm::vec3(0, 1, 0);
    glm::mat4 lightView = glm::lookAt(glm::vec3(0), out.lightDirection, up);
    glm::vec3 c = glm::vec3(lightView * glm::vec4(center, 1));
    float texel = 2 * radius / SHADOW_TEXELS;
    c.x = std::floor(c.x / texel) * texel;
    c.y = std::floor(c.y / texel) * texel;
    constexpr float CASTER_REACH = 4;  // radii toward the light that still cast into the box
    glm::mat4 proj = glm::ortho(c.x - radius, c.x + radius, c.y - radius, c.y + radius, -c.z - radius * CASTER_REACH,
                                -c.z + radius);
    out.lightViewProjection = proj * lightView;
  }

  void meshes(const Frustum& frustum) {
    Frustum shadowBox(out.lightViewProjection);
    CasterBounds reach(out);
    auto cast = [&](const DrawItem& item, const glm::vec3& center, float radius) {
      out.shadowCasters.push_back(item);
      reach.add(center, radius);
    };
    registry.meshes.forEach([&](MeshRenderer* r) {
      if (!r->isActiveAndEnabled() || !r->mesh() || r->mesh()->data().indices.empty()) return;
      const Mesh& mesh = *r->mesh();
      glm::mat4 model = r->node().drawMatrix();  // simulated bodies between their last two steps
      glm::vec3 center = glm::vec3(model * glm::vec4(mesh.boundsCenter(), 1));
      float radius = mesh.boundsRadius() * maxScale(model);
      DrawItem item{&mesh, model, r->material().drawnColor(), r->material().smoothness, r->material().drawnEmission(),
                    depthOf(center), radius};
      if (out.shadows && r->castShadows && item.color.a >= 1 && shadowBox.sees(center, radius)) cast(item, center, radius);
      if (!frustum.sees(center, radius)) return;
      (item.color.a < 1 ? out.transparent : out.opaque).push_back(item);
    });
    std::vector<glm::mat4>& palette = out.scratch.palette;
    registry.skinnedMeshes.forEach([&](SkinnedMeshRenderer* r) {
      if (!r->isActiveAndEnabled() || !r->mesh() || r->mesh()->data().indices.empty()) return;
      r->boneMatrices(palette);
      if (palette.empty()) return;
      glm::vec3 center;
      float radius = 0;
      skinnedBounds(*r->mesh(), palette, center, radius);
      DrawItem item{r->mesh().get(), glm::mat4(1), r->material().drawnColor(), r->material().smoothness,
                    r->material().drawnEmission(), depthOf(center), radius, static_cast<int>(out.bones.size()),
                    static_cast<int>(palette.size())};
      bool casts = out.shadows && r->castShadows && item.color.a >= 1 && shadowBox.sees(center, radius);
      bool seen = frustum.sees(center, radius);
      if (!casts && !seen) return;
      out.bones.insert(out.bones.end(), palette.begin(), palette.end());
      const Mesh* coarse = r->coarseMesh().get();
      if (coarse && coarse->data().indices.empty()) coarse = nullptr;
      if (casts) {
        DrawItem caster = item;
        if (coarse) caster.mesh = coarse;
        cast(caster, center, radius);
      }
      if (!seen) return;
      if (coarse && seenSmall(item)) item.mesh = coarse;
      (item.color.a < 1 ? out.transparent : out.opaque).push_back(item);
    });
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
        side = len > 1e-6f ? side / len : camRight;
        float w = glm::mix(t->startWidth, t->endWidth, ages[i]) * 0.5f;
        glm::vec4 col = glm::mix(t->startColor, t->endColor, ages[i]);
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
        if (!frustum.sees(p.position, half)) continue;
        glm::vec4 col = ps->colorOf(p);
        glm::vec3 r = camRight * half, u = camUp * half;
        std::array<QuadVertex, 4> q = {QuadVertex{p.position - r - u, {-1, -1}, col},
                                       QuadVertex{p.position + r - u, {1, -1}, col},
                                       QuadVertex{p.position + r + u, {1, 1}, col},
                                       QuadVertex{p.position - r + u, {-1, 1}, col}};
        if (ps->settings.additive) pushQuad(out.additive, q);
        else sprites.push_back({depthOf(p.position), q});
      }
    });
    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });
    for (const Sprite& s : sprites) pushQuad(out.blended, s.corners);
  }
};

}  // namespace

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
  keep(scratch.sorted, fresh.scratch.sorted);
  fresh.scratch = std::move(scratch);  // the rest is overwritten before it is read
  *this = std::move(fresh);
}

bool buildDrawList(Engine& engine, DrawList& out) {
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
  b.lighting(scene, *cam);
  b.meshes(frustum);
  b.trails();
  b.particles(frustum);
  if (auto* dbg = engine.findSystem<DebugDraw>(); dbg && dbg->enabled()) out.lines = dbg->lines();
  return true;
}

}  // namespace engine
