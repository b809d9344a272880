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

struct Sprite {  // one blended quad and its distance, sorted before the vertices are written out
  float depth;
  std::array<QuadVertex, 4> corners;
};

void pushQuad(std::vector<QuadVertex>& out, const std::array<QuadVertex, 4>& q) {
  out.insert(out.end(), {q[0], q[1], q[2], q[0], q[2], q[3]});
}

struct Builder {
  Engine& engine;
  DrawList& out;
  glm::vec3 camPos, camForward, camRight, camUp;
  std::vector<Sprite> sprites;

  float depthOf(const glm::vec3& p) const { return glm::dot(p - camPos, camForward); }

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
    for (DirectionalLight* l : scene.findAll<DirectionalLight>())
      if (l->isActiveAndEnabled()) {
        light = l;
        break;
      }
    out.hasLight = light != nullptr;
    if (!light) return;
    out.lightDirection = glm::normalize(light->node().forward());
    out.lightColor = light->color * light->intensity;
    out.shadows = light->shadows && light->shadowDistance > 0;
    out.shadowStrength = glm::clamp(light->shadowStrength, 0.0f, 1.0f);
    if (!out.shadows) return;

    // The shadow box: a sphere ahead of the camera, seen along the light, snapped to whole texels so
    // that shadow edges do not crawl while the camera moves.
    constexpr float SHADOW_TEXELS = 1024;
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

  void meshes(Scene& scene, const Frustum& frustum) {
    Frustum shadowBox(out.lightViewProjection);
    for (MeshRenderer* r : scene.findAll<MeshRenderer>()) {
      if (!r->isActiveAndEnabled() || !r->mesh() || r->mesh()->data().indices.empty()) continue;
      const Mesh& mesh = *r->mesh();
      glm::mat4 model = r->node().drawMatrix();  // simulated bodies between their last two steps
      glm::vec3 center = glm::vec3(model * glm::vec4(mesh.boundsCenter(), 1));
      float radius = mesh.boundsRadius() * maxScale(model);
      DrawItem item{&mesh, model, r->material().color, r->material().smoothness, r->material().emission,
                    depthOf(center), radius};
      if (out.shadows && r->castShadows && item.color.a >= 1 && shadowBox.sees(center, radius))
        out.shadowCasters.push_back(item);
      if (!frustum.sees(center, radius)) continue;
      (item.color.a < 1 ? out.transparent : out.opaque).push_back(item);
    }
    std::vector<glm::mat4> palette;
    for (SkinnedMeshRenderer* r : scene.findAll<SkinnedMeshRenderer>()) {
      if (!r->isActiveAndEnabled() || !r->mesh() || r->mesh()->data().indices.empty()) continue;
      r->boneMatrices(palette);
      if (palette.empty()) continue;
      // Skinned figures are few and move their bones anywhere: not culled.
      DrawItem item{r->mesh().get(), glm::mat4(1), r->material().color, r->material().smoothness,
                    r->material().emission, depthOf(r->node().position()), 0, static_cast<int>(out.bones.size()),
                    static_cast<int>(palette.size())};
      out.bones.insert(out.bones.end(), palette.begin(), palette.end());
      if (out.shadows && r->castShadows && item.color.a >= 1) out.shadowCasters.push_back(item);
      (item.color.a < 1 ? out.transparent : out.opaque).push_back(item);
    }
    // Opaque by the far side of their bounds: a wide surface (the ground, a road on it) comes after what
    // stands on it, so the depth test spares the pixels it hides instead of shading them twice.
    std::sort(out.opaque.begin(), out.opaque.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth + a.radius < b.depth + b.radius; });
    std::sort(out.transparent.begin(), out.transparent.end(),
              [](const DrawItem& a, const DrawItem& b) { return a.depth > b.depth; });
  }

  void trails(Scene& scene) {
    std::vector<glm::vec3> pts;
    std::vector<float> ages;
    for (TrailRenderer* t : scene.findAll<TrailRenderer>()) {
      if (!t->isActiveAndEnabled()) continue;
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
      if (pts.size() < 2) continue;
      std::vector<std::array<QuadVertex, 2>> edges(pts.size());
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
    }
  }

  void particles(Scene& scene, const Frustum& frustum) {
    for (ParticleSystem* ps : scene.findAll<ParticleSystem>()) {
      if (!ps->isActiveAndEnabled()) continue;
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
    }
    std::sort(sprites.begin(), sprites.end(), [](const Sprite& a, const Sprite& b) { return a.depth > b.depth; });
    for (const Sprite& s : sprites) pushQuad(out.blended, s.corners);
  }
};

}  // namespace

bool buildDrawList(Engine& engine, DrawList& out) {
  out = DrawList{};
  Scene& scene = engine.scene();
  Camera* cam = Camera::main(scene);
  if (!cam) return false;
  out.screen = engine.screenSize();
  out.view = cam->viewMatrix();
  out.projection = cam->projectionMatrix();
  out.cameraPosition = cam->node().position();
  out.farClip = cam->farClip;

  glm::quat rot = cam->node().rotation();
  Builder b{engine, out, out.cameraPosition, rot * glm::vec3(0, 0, -1), rot * glm::vec3(1, 0, 0), rot * glm::vec3(0, 1, 0), {}};
  Frustum frustum(out.projection * out.view);
  b.lighting(scene, *cam);
  b.meshes(scene, frustum);
  b.trails(scene);
  b.particles(scene, frustum);
  if (auto* dbg = engine.findSystem<DebugDraw>(); dbg && dbg->enabled()) out.lines = dbg->lines();
  return true;
}

}  // namespace engine
