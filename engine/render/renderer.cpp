#include "engine/render/renderer.h"

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdio>
#include <glm/gtc/type_ptr.hpp>
#include <unordered_map>

#include "engine/render/draw_list.h"
#include "engine/render/gl_program.h"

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

}  // namespace

struct Renderer::Impl {
  bool initialised = false;
  bool ready = false;
  gl::Program lit, litSkinned, depth, depthSkinned, sky, quad, line, overlay;
  GLuint shadowFbo = 0, shadowTex = 0;
  GLuint emptyVao = 0, quadVao = 0, quadVbo = 0, lineVao = 0, lineVbo = 0, overlayVao = 0, overlayVbo = 0;
  GLuint white = 0;
  std::unordered_map<std::uint64_t, GpuMesh> meshes;
  std::unordered_map<TextureId, GpuTexture> textures;
  TextureId nextTexture = 1;
  std::vector<OverlayBatch> batches;
  std::uint64_t frame = 0;
  DrawList list;
  double drawListMs = 0;
  std::vector<float> lineVerts;
  std::vector<OverlayVertex> overlayVerts;

  ~Impl() {
    if (!initialised) return;
    for (auto& [id, m] : meshes) release(m);
    for (auto& [id, t] : textures)
      if (t.id) glDeleteTextures(1, &t.id);
    GLuint vaos[] = {emptyVao, quadVao, lineVao, overlayVao};
    GLuint buffers[] = {quadVbo, lineVbo, overlayVbo};
    glDeleteVertexArrays(4, vaos);
    glDeleteBuffers(3, buffers);
    glDeleteTextures(1, &white);
    glDeleteTextures(1, &shadowTex);
    glDeleteFramebuffers(1, &shadowFbo);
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

    glGenTextures(1, &shadowTex);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT24, SHADOW_SIZE, SHADOW_SIZE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &shadowFbo);
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTex, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      std::fprintf(stderr, "render: the shadow map framebuffer is incomplete; drawing without shadows\n");
      glDeleteFramebuffers(1, &shadowFbo);
      shadowFbo = 0;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);

    glGenVertexArrays(1, &emptyVao);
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
    glBindVertexArray(0);
    g.count = static_cast<GLsizei>(d.indices.size());
    return g;
  }

  void drawItem(gl::Program& p, const DrawItem& item, bool shaded) {
    GpuMesh& g = gpuMesh(*item.mesh);
    if (item.boneOffset >= 0) {
      glUniformMatrix4fv(p.uniform("uBones[0]"), item.boneCount, GL_FALSE,
                         glm::value_ptr(list.bones[static_cast<std::size_t>(item.boneOffset)]));
    } else {
      setMat4(p, "uModel", item.model);
      if (shaded) {
        glm::mat3 normal = glm::transpose(glm::inverse(glm::mat3(item.model)));
        glUniformMatrix3fv(p.uniform("uNormalMatrix"), 1, GL_FALSE, glm::value_ptr(normal));
      }
    }
    if (shaded) {
      glUniform4fv(p.uniform("uColor"), 1, glm::value_ptr(item.color));
      glUniform1f(p.uniform("uSmoothness"), item.smoothness);
      glUniform1f(p.uniform("uEmission"), item.emission);
    }
    glBindVertexArray(g.vao);
    glDrawElements(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr);
  }

  void shadowPass() {
    if (!list.shadows || !shadowFbo) return;
    glBindFramebuffer(GL_FRAMEBUFFER, shadowFbo);
    glViewport(0, 0, SHADOW_SIZE, SHADOW_SIZE);
    glClear(GL_DEPTH_BUFFER_BIT);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 3.0f);
    glDisable(GL_CULL_FACE);
    for (gl::Program* p : {&depth, &depthSkinned}) {
      p->use();
      setMat4(*p, "uLightViewProjection", list.lightViewProjection);
      for (const DrawItem& item : list.shadowCasters)
        if ((item.boneOffset >= 0) == (p == &depthSkinned)) drawItem(*p, item, false);
    }
    glDisable(GL_POLYGON_OFFSET_FILL);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
  }

  void litUniforms(gl::Program& p) {
    p.use();
    setMat4(p, "uViewProjection", list.projection * list.view);
    setMat4(p, "uLightViewProjection", list.lightViewProjection);
    setVec3(p, "uCameraPosition", list.cameraPosition);
    setVec3(p, "uLightDirection", list.lightDirection);
    setVec3(p, "uLightColor", list.hasLight ? list.lightColor : glm::vec3(0));
    setVec3(p, "uAmbientSky", list.ambientSky);
    setVec3(p, "uAmbientGround", list.ambientGround);
    setVec3(p, "uFogColor", list.fogColor);
    glUniform2f(p.uniform("uFog"), list.fogStart, list.fogEnd);
    bool shadows = list.shadows && shadowFbo;
    glUniform1f(p.uniform("uShadowStrength"), shadows ? list.shadowStrength : 0.0f);
    glUniform1f(p.uniform("uNormalOffset"), 0.03f);
    glUniform2f(p.uniform("uShadowTexel"), 1.0f / SHADOW_SIZE, 1.0f / SHADOW_SIZE);
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTex);
    glUniform1i(p.uniform("uShadowMap"), 1);
    glActiveTexture(GL_TEXTURE0);
  }

  void meshPass(const std::vector<DrawItem>& items) {
    for (gl::Program* p : {&lit, &litSkinned}) {
      bool any = false;
      for (const DrawItem& item : items)
        if ((item.boneOffset >= 0) == (p == &litSkinned)) {
          if (!any) litUniforms(*p);
          any = true;
          drawItem(*p, item, true);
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
  r.drawListMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glDepthMask(GL_TRUE);
  glm::vec3 clear = scene ? r.list.skyHorizon : glm::vec3(0.2f, 0.22f, 0.26f);
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (scene) {
    r.shadowPass();
    glViewport(0, 0, drawable.x, drawable.y);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    r.meshPass(r.list.opaque);
    r.skyPass();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r.meshPass(r.list.transparent);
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
