#include "engine/render/renderer.h"

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdio>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "engine/render/draw_batches.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl_program.h"
#include "engine/render/shadow_cache.h"

namespace engine {

namespace {

constexpr int SHADOW_SIZE = 1024;        // texels per side; draw_list.cpp snaps to the same grid
constexpr std::uint64_t MESH_KEEP_FRAMES = 300;  // unused GPU meshes are freed after this many frames

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  std::uint8_t bones[4];
  glm::vec4 weights;
};

// Attribute locations of the per-instance record; the programs in gl_program.cpp use the same.
constexpr GLuint INSTANCE_MODEL = 4, INSTANCE_NORMAL = 8, INSTANCE_COLOR = 11, INSTANCE_MATERIAL = 12;

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  std::uint64_t lastFrame = 0;
};

struct GpuTexture {
  GLuint id = 0;
  OverlayTexture pending;
  bool dirty = true;
};

void setVec3(gl::Program& p, const char* name, const glm::vec3& v) { glUniform3fv(p.uniform(name), 1, glm::value_ptr(v)); }
void setMat4(gl::Program& p, const char* name, const glm::mat4& m) {
  glUniformMatrix4fv(p.uniform(name), 1, GL_FALSE, glm::value_ptr(m));
}

GLuint makeStreamVao(GLuint& vbo, std::initializer_list<std::pair<int, std::size_t>> attributes, GLsizei stride) {
  GLuint vao = 0;
  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  GLuint index = 0;
  for (auto [size, offset] : attributes) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    ++index;
  }
  glBindVertexArray(0);
  return vao;
}

template <class T>
void stream(GLuint vbo, const std::vector<T>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
}

const void* at(std::size_t offset) { return reinterpret_cast<const void*>(offset); }

// Points the bound VAO's instance attributes at the records from byte `offset` of the bound buffer.
void instanceAttributes(std::size_t offset) {
  constexpr auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(INSTANCE_MODEL + c, 4, GL_FLOAT, GL_FALSE, stride, at(offset + offsetof(DrawInstance, model) + c * sizeof(glm::vec4)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(INSTANCE_NORMAL + c, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offset + offsetof(DrawInstance, normalMatrix) + c * sizeof(glm::vec3)));
  glVertexAttribPointer(INSTANCE_COLOR, 4, GL_FLOAT, GL_FALSE, stride, at(offset + offsetof(DrawInstance, color)));
  glVertexAttribPointer(INSTANCE_MATERIAL, 2, GL_FLOAT, GL_FALSE, stride, at(offset + offsetof(DrawInstance, material)));
}

// A SHADOW_SIZE² depth texture and a framebuffer drawing into it; fbo stays 0 when incomplete.
struct DepthTarget {
  GLuint fbo = 0, texture = 0;

  void make(bool sampled) {
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, SHADOW_SIZE, SHADOW_SIZE);
    if (sampled) {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    }
    glGenFramebuffers(1, &fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      glDeleteFramebuffers(1, &fbo);
      fbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  void release() {
    glDeleteTextures(1, &texture);
    glDeleteFramebuffers(1, &fbo);
  }
};

// A frame's batches of one pass and where their records start in the instance buffer.
struct PassBatches {
  DrawBatches packed;
  std::size_t base = 0;  // bytes
};

}  // namespace

struct Renderer::Impl {
  bool initialised = false;
  bool ready = false;
  gl::Program lit, litSkinned, depth, depthSkinned, sky, quad, line, overlay;
  DepthTarget shadowMap, shadowLayer;  // the map the lit pass samples; the cached still casters
  ShadowCache shadowCache;
  ShadowPlan shadowPlan;
  GLuint emptyVao = 0, quadVao = 0, quadVbo = 0, lineVao = 0, lineVbo = 0, overlayVao = 0, overlayVbo = 0, instanceVbo = 0;
  GLuint white = 0;
  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<TextureId, GpuTexture> textures;
  TextureId nextTexture = 1;
  std::vector<OverlayBatch> batches;
  std::uint64_t frame = 0;
  DrawList list;
  PassBatches opaque, transparent, shadowCasters, layerCasters;
  double drawListMs = 0;
  std::vector<float> lineVerts;
  std::vector<OverlayVertex> overlayVerts;

  ~Impl() {
    if (!initialised) return;
    for (auto& [id, m] : meshes) release(m);
    for (auto& [id, t] : textures)
      if (t.id) glDeleteTextures(1, &t.id);
    GLuint vaos[] = {emptyVao, quadVao, lineVao, overlayVao};
    GLuint buffers[] = {quadVbo, lineVbo, overlayVbo, instanceVbo};
    glDeleteVertexArrays(4, vaos);
    glDeleteBuffers(4, buffers);
    glDeleteTextures(1, &white);
    shadowMap.release();
    shadowLayer.release();
  }

  static void release(GpuMesh& m) {
    glDeleteVertexArrays(1, &m.vao);
    glDeleteBuffers(1, &m.vbo);
    glDeleteBuffers(1, &m.ibo);
  }

  bool init() {
    if (initialised) return ready;
    initialised = true;
    ready = lit.build("lit", gl::litVertex(false), gl::litFragment()) &&
            litSkinned.build("skinned", gl::litVertex(true), gl::litFragment()) &&
            depth.build("shadow", gl::depthVertex(false), gl::depthFragment()) &&
            depthSkinned.build("skinned shadow", gl::depthVertex(true), gl::depthFragment()) &&
            sky.build("sky", gl::skyVertex(), gl::skyFragment()) && quad.build("quad", gl::quadVertex(), gl::quadFragment()) &&
            line.build("line", gl::lineVertex(), gl::lineFragment()) &&
            overlay.build("overlay", gl::overlayVertex(), gl::overlayFragment());

    shadowMap.make(true);
    if (!shadowMap.fbo) std::fprintf(stderr, "render: the shadow map framebuffer is incomplete; drawing without shadows\n");
    shadowLayer.make(false);

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);
    quadVao = makeStreamVao(quadVbo, {{3, offsetof(QuadVertex, position)}, {2, offsetof(QuadVertex, uv)}, {4, offsetof(QuadVertex, color)}},
                            sizeof(QuadVertex));
    lineVao = makeStreamVao(lineVbo, {{3, 0}, {4, 3 * sizeof(float)}}, 7 * sizeof(float));
    overlayVao = makeStreamVao(overlayVbo,
                               {{2, offsetof(OverlayVertex, position)}, {2, offsetof(OverlayVertex, uv)}, {4, offsetof(OverlayVertex, color)}},
                               sizeof(OverlayVertex));
    const std::uint8_t px[4] = {255, 255, 255, 255};
    glGenTextures(1, &white);
    glBindTexture(GL_TEXTURE_2D, white);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    if (!ready) std::fprintf(stderr, "render: shaders unavailable; the 3D scene is not drawn\n");
    return ready;
  }

  GpuMesh& gpuMesh(const Mesh& mesh) {
    GpuMesh& g = meshes[mesh.id()];
    g.lastFrame = frame;
    if (g.vao) return g;
    const MeshData& d = mesh.data();
    std::vector<MeshVertex> verts(d.positions.size());
    for (std::size_t i = 0; i < verts.size(); ++i) {
      MeshVertex& v = verts[i];
      v.position = d.positions[i];
      v.normal = i < d.normals.size() ? d.normals[i] : glm::vec3(0, 1, 0);
      std::array<std::uint8_t, 4> b = i < d.boneIndices.size() ? d.boneIndices[i] : std::array<std::uint8_t, 4>{};
      for (int k = 0; k < 4; ++k) v.bones[k] = b[static_cast<std::size_t>(k)];
      v.weights = i < d.boneWeights.size() ? d.boneWeights[i] : glm::vec4(1, 0, 0, 0);
    }
    glGenVertexArrays(1, &g.vao);
    glGenBuffers(1, &g.vbo);
    glGenBuffers(1, &g.ibo);
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)), d.indices.data(),
                 GL_STATIC_DRAW);
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, bones)));
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<const void*>(offsetof(MeshVertex, weights)));
    for (GLuint a = INSTANCE_MODEL; a <= INSTANCE_MATERIAL; ++a) {
      glEnableVertexAttribArray(a);
      glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(d.indices.size());
    return g;
  }

  // One frame's instance records for all three passes, in one upload.
  void packAndUpload() {
    packBatches(list.opaque, BatchOrder::Grouped, opaque.packed);
    packBatches(list.transparent, BatchOrder::Kept, transparent.packed);
    if (shadowLayer.fbo) {
      shadowCache.plan(list, shadowPlan);
    } else {
      shadowPlan.mode = ShadowPlan::Mode::Direct;
      shadowPlan.dynamic = list.shadowCasters;
    }
    packBatches(shadowPlan.dynamic, BatchOrder::Grouped, shadowCasters.packed);
    packBatches(shadowPlan.layer, BatchOrder::Grouped, layerCasters.packed);
    std::size_t bytes = 0;
    for (PassBatches* pass : {&opaque, &transparent, &shadowCasters, &layerCasters}) {
      pass->base = bytes;
      bytes += pass->packed.instances.size() * sizeof(DrawInstance);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    for (PassBatches* pass : {&opaque, &transparent, &shadowCasters, &layerCasters})
      if (!pass->packed.instances.empty())
        glBufferSubData(GL_ARRAY_BUFFER, static_cast<GLintptr>(pass->base),
                        static_cast<GLsizeiptr>(pass->packed.instances.size() * sizeof(DrawInstance)), pass->packed.instances.data());
  }

  void drawBatch(gl::Program& p, const PassBatches& pass, const DrawBatch& b) {
    const DrawItem& item = *b.item;
    GpuMesh& g = gpuMesh(*item.mesh);
    if (item.boneOffset >= 0)
      glUniformMatrix4fv(p.uniform("uBones[0]"), item.boneCount, GL_FALSE,
                         glm::value_ptr(list.bones[static_cast<std::size_t>(item.boneOffset)]));
    glBindVertexArray(g.vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    instanceAttributes(pass.base + static_cast<std::size_t>(b.first) * sizeof(DrawInstance));
    glDrawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, b.count);
  }

  void drawCasters(const PassBatches& pass) {
    for (gl::Program* p : {&depth, &depthSkinned}) {
      p->use();
      setMat4(*p, "uLightViewProjection", list.lightViewProjection);
      for (const DrawBatch& b : pass.packed.batches)
        if ((b.item->boneOffset >= 0) == (p == &depthSkinned)) drawBatch(*p, pass, b);
    }
  }

  // Before the main framebuffer is touched, so that its rasterising overlaps the main pass's setup.
  void shadowPass() {
    if (!list.shadows || !shadowMap.fbo) return;
    glViewport(0, 0, SHADOW_SIZE, SHADOW_SIZE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    // Closed meshes: the faces toward the light are the nearest, so the others can go. Open ones are
    // drawn one-sided in the main pass too, so they cast as they show.
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    if (shadowPlan.mode == ShadowPlan::Mode::Rebuild) {
      glBindFramebuffer(GL_FRAMEBUFFER, shadowLayer.fbo);
      glClear(GL_DEPTH_BUFFER_BIT);
      drawCasters(layerCasters);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, shadowMap.fbo);
    if (shadowPlan.mode == ShadowPlan::Mode::Direct) {
      glClear(GL_DEPTH_BUFFER_BIT);
    } else {
      glBindFramebuffer(GL_READ_FRAMEBUFFER, shadowLayer.fbo);
      glBlitFramebuffer(0, 0, SHADOW_SIZE, SHADOW_SIZE, 0, 0, SHADOW_SIZE, SHADOW_SIZE, GL_DEPTH_BUFFER_BIT, GL_NEAREST);
    }
    drawCasters(shadowCasters);
    glDisable(GL_POLYGON_OFFSET_FILL);
  }

  void litUniforms(gl::Program& p) {
    p.use();
    setMat4(p, "uViewProjection", list.projection * list.view);
    // Clip space -1..1 to texture space 0..1.
    glm::mat4 toTexture = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    setMat4(p, "uShadowMatrix", toTexture * list.lightViewProjection);
    setVec3(p, "uCameraPosition", list.cameraPosition);
    setVec3(p, "uLightDirection", list.lightDirection);
    glm::vec3 sun = list.hasLight ? list.lightColor : glm::vec3(0);
    setVec3(p, "uSunLinear", sun * sun);
    setVec3(p, "uAmbientSky", list.ambientSky);
    setVec3(p, "uAmbientGround", list.ambientGround);
    setVec3(p, "uAmbientSkyLinear", list.ambientSky * list.ambientSky);
    setVec3(p, "uFogLinear", list.fogColor * list.fogColor);
    glUniform2f(p.uniform("uFog"), list.fogStart, list.fogEnd);
    bool shadows = list.shadows && shadowMap.fbo;
    glUniform1f(p.uniform("uShadowStrength"), shadows ? list.shadowStrength : 0.0f);
    glUniform1f(p.uniform("uNormalOffset"), 0.03f);
    glUniform2f(p.uniform("uShadowTexel"), 1.0f / SHADOW_SIZE, 1.0f / SHADOW_SIZE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowMap.texture);
    glUniform1i(p.uniform("uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE0);
  }

  void meshPass(const PassBatches& pass) {
    for (gl::Program* p : {&lit, &litSkinned}) {
      bool any = false;
      for (const DrawBatch& b : pass.packed.batches)
        if ((b.item->boneOffset >= 0) == (p == &litSkinned)) {
          if (!any) litUniforms(*p);
          any = true;
          drawBatch(*p, pass, b);
        }
    }
  }

  void skyPass() {
    sky.use();
    glm::mat4 vp = list.projection * list.view;
    setMat4(sky, "uInverseViewProjection", glm::inverse(vp));
    setVec3(sky, "uCameraPosition", list.cameraPosition);
    setVec3(sky, "uSkyTop", list.skyTop);
    setVec3(sky, "uSkyHorizon", list.skyHorizon);
    setVec3(sky, "uSkyBottom", list.skyBottom);
    setVec3(sky, "uLightDirection", list.lightDirection);
    setVec3(sky, "uLightColor", list.hasLight ? list.lightColor : glm::vec3(0));
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glBindVertexArray(emptyVao);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
  }

  void quadPass(const std::vector<QuadVertex>& verts, bool additive) {
    if (verts.empty()) return;
    quad.use();
    setMat4(quad, "uViewProjection", list.projection * list.view);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    stream(quadVbo, verts);
    glBindVertexArray(quadVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
  }

  void linePass() {
    if (list.lines.empty()) return;
    lineVerts.clear();
    for (const DebugLine& l : list.lines)
      for (const glm::vec3& p : {l.a, l.b}) lineVerts.insert(lineVerts.end(), {p.x, p.y, p.z, l.color.r, l.color.g, l.color.b, l.color.a});
    line.use();
    setMat4(line, "uViewProjection", list.projection * list.view);
    glDisable(GL_DEPTH_TEST);
    stream(lineVbo, lineVerts);
    glBindVertexArray(lineVao);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineVerts.size() / 7));
  }

  void uploadTextures() {
    for (auto& [id, t] : textures) {
      if (!t.dirty) continue;
      t.dirty = false;
      const OverlayTexture& src = t.pending;
      if (src.width <= 0 || src.height <= 0 ||
          src.rgba.size() != static_cast<std::size_t>(src.width) * static_cast<std::size_t>(src.height) * 4) {
        std::fprintf(stderr, "render: overlay texture %u has %zu bytes for %dx%d pixels; drawn white\n", id, src.rgba.size(),
                     src.width, src.height);
        continue;
      }
      if (!t.id) glGenTextures(1, &t.id);
      glBindTexture(GL_TEXTURE_2D, t.id);
      glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
      glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, src.width, src.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, src.rgba.data());
      GLint filter = src.linear ? GL_LINEAR : GL_NEAREST;
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
      t.pending = OverlayTexture{};  // the GPU has it now
    }
  }

  void overlayPass(glm::ivec2 screen) {
    if (batches.empty()) return;
    uploadTextures();
    overlayVerts.clear();
    for (const OverlayBatch& b : batches) overlayVerts.insert(overlayVerts.end(), b.vertices.begin(), b.vertices.end());
    if (overlayVerts.empty()) return;
    overlay.use();
    glUniform2f(overlay.uniform("uScreen"), static_cast<float>(screen.x), static_cast<float>(screen.y));
    glUniform1i(overlay.uniform("uTexture"), 0);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    stream(overlayVbo, overlayVerts);
    glBindVertexArray(overlayVao);
    glActiveTexture(GL_TEXTURE0);
    GLint first = 0;
    for (const OverlayBatch& b : batches) {
      auto it = textures.find(b.texture);
      glBindTexture(GL_TEXTURE_2D, it != textures.end() && it->second.id ? it->second.id : white);
      auto n = static_cast<GLsizei>(b.vertices.size());
      glDrawArrays(GL_TRIANGLES, first, n);
      first += n;
    }
  }

  void evictMeshes() {
    for (auto it = meshes.begin(); it != meshes.end();) {
      if (frame - it->second.lastFrame <= MESH_KEEP_FRAMES) {
        ++it;
        continue;
      }
      release(it->second);
      it = meshes.erase(it);
    }
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

double Renderer::lastDrawListMs() const { return impl_->drawListMs; }

void Renderer::draw(Engine& engine, glm::ivec2 drawable) {
  Impl& r = *impl_;
  bool ready = r.init();
  ++r.frame;
  auto t0 = std::chrono::steady_clock::now();
  bool scene = ready && buildDrawList(engine, r.list);
  if (scene) r.packAndUpload();
  r.drawListMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  if (scene) r.shadowPass();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glDepthMask(GL_TRUE);
  glm::vec3 clear = scene ? r.list.skyHorizon : glm::vec3(0.2f, 0.22f, 0.26f);
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (scene) {
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    r.meshPass(r.opaque);
    r.skyPass();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r.meshPass(r.transparent);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    r.quadPass(r.list.blended, false);
    r.quadPass(r.list.additive, true);
    glDepthMask(GL_TRUE);
    r.linePass();
  }
  if (ready) r.overlayPass(drawable);
  glBindVertexArray(0);
  r.evictMeshes();
}

std::vector<std::uint8_t> Renderer::readPixels(glm::ivec2 size) const {
  auto w = static_cast<std::size_t>(size.x), h = static_cast<std::size_t>(size.y);
  std::vector<std::uint8_t> flipped(w * h * 4), rgba(w * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  for (std::size_t y = 0; y < h; ++y)
    std::copy_n(flipped.begin() + static_cast<long>((h - 1 - y) * w * 4), w * 4, rgba.begin() + static_cast<long>(y * w * 4));
  return rgba;
}

TextureId Renderer::createTexture(const OverlayTexture& texture) {
  TextureId id = impl_->nextTexture++;
  impl_->textures[id] = GpuTexture{0, texture, true};
  return id;
}

void Renderer::updateTexture(TextureId id, const OverlayTexture& texture) {
  auto it = impl_->textures.find(id);
  if (it == impl_->textures.end()) {
    std::fprintf(stderr, "render: updateTexture of unknown overlay texture %u ignored\n", id);
    return;
  }
  it->second.pending = texture;
  it->second.dirty = true;
}

void Renderer::submit(std::vector<OverlayBatch> batches) { impl_->batches = std::move(batches); }

}  // namespace engine
