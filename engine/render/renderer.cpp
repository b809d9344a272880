#include "engine/render/renderer.h"

#include <GLES3/gl3.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/draw_batches.h"
#include "engine/render/draw_list.h"
#include "engine/render/gl_program.h"
#include "engine/render/gpu_cache.h"
#include "engine/render/render_passes.h"

namespace engine {

using render::BatchDrawer;
using render::PassBatches;

namespace {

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

// Triangles queued before they go to a software rasteriser's threads: pieces big enough that the
// extra flushes cost little, small enough that the first ones are filled while the rest is set up.
constexpr long SOFTWARE_HAND_OFF_TRIANGLES = 20000;

bool softwareRasteriser() {
  const char* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!name) return false;
  for (const char* software : {"llvmpipe", "softpipe", "SwiftShader"})
    if (std::strstr(name, software)) return true;
  return false;
}

// A vertex of the line program: the debug lines, and the rectangles the overlay covers (depth only).
struct LineVertex {
  glm::vec3 position;
  glm::vec4 color;
};

template <class T>
void stream(GLuint vbo, const std::vector<T>& data) {
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(T)), data.data(), GL_STREAM_DRAW);
}

}  // namespace

struct Renderer::Impl {
  bool initialised = false;
  bool programsStarted = false;
  std::size_t programsFinished = 0;  // of programs(), in order
  bool ready = false;
  gl::Program lit[2][2];  // [shadows][skinned]
  gl::Program depth, depthSkinned, sky, quad, line;
  gl::Program overlay[2];  // [text]
  render::GpuCache cache;
  render::ShadowPass shadows;
  render::EdgeSmoothPass smoothing;
  bool smoothEdges = true;
  HandOff handOff;
  GLuint emptyVao = 0, quadVao = 0, quadVbo = 0, lineVao = 0, lineVbo = 0, overlayVao = 0, overlayVbo = 0, instanceVbo = 0;
  std::vector<OverlayBatch> batches;
  DrawList list;
  PassBatches opaque, transparent, shadowCasters, layerCasters;
  double drawListMs = 0;
  std::vector<LineVertex> lineVerts, coveredVerts;
  std::vector<OverlayVertex> overlayVerts;

  ~Impl() {
    if (!initialised) return;
    GLuint vaos[] = {emptyVao, quadVao, lineVao, overlayVao};
    GLuint buffers[] = {quadVbo, lineVbo, overlayVbo, instanceVbo};
    glDeleteVertexArrays(4, vaos);
    glDeleteBuffers(4, buffers);
  }

  // Every program handed to the driver at once: it compiles them meanwhile (in parallel, some).
  void startPrograms() {
    if (programsStarted) return;
    programsStarted = true;
    lit[0][0].start("lit", gl::litVertex(false, false), gl::litFragment(false));
    lit[0][1].start("skinned", gl::litVertex(true, false), gl::litFragment(false));
    lit[1][0].start("shadowed", gl::litVertex(false, true), gl::litFragment(true));
    lit[1][1].start("skinned shadowed", gl::litVertex(true, true), gl::litFragment(true));
    depth.start("shadow", gl::depthVertex(false), gl::depthFragment());
    depthSkinned.start("skinned shadow", gl::depthVertex(true), gl::depthFragment());
    sky.start("sky", gl::skyVertex(), gl::skyFragment());
    quad.start("quad", gl::quadVertex(), gl::quadFragment());
    line.start("line", gl::lineVertex(), gl::lineFragment());
    overlay[0].start("overlay", gl::overlayVertex(false), gl::overlayFragment(false));
    overlay[1].start("overlay text", gl::overlayVertex(true), gl::overlayFragment(true));
  }

  std::array<gl::Program*, 11> programs() {
    return {&lit[0][0], &lit[0][1], &lit[1][0], &lit[1][1], &depth, &depthSkinned, &sky, &quad, &line, &overlay[0], &overlay[1]};
  }

  // Takes one started program's result (which may wait for the driver); false when none is left.
  bool finishNextProgram() {
    startPrograms();
    const auto all = programs();
    if (programsFinished == all.size()) return false;
    all[programsFinished++]->finish();
    return true;
  }

  bool init() {
    if (initialised) return ready;
    initialised = true;
    while (finishNextProgram()) {
    }
    ready = true;
    for (gl::Program* p : programs()) ready = p->ready() && ready;
    cache.init();
    if (softwareRasteriser()) handOff = HandOff(SOFTWARE_HAND_OFF_TRIANGLES);
    if (!shadows.init()) std::fprintf(stderr, "render: the shadow map framebuffer is incomplete; drawing without shadows\n");
    if (!smoothing.init()) std::fprintf(stderr, "render: edge smoothing unavailable; edges are drawn as they fall\n");

    glGenVertexArrays(1, &emptyVao);
    glGenBuffers(1, &instanceVbo);
    quadVao = makeStreamVao(quadVbo, {{3, offsetof(QuadVertex, position)}, {2, offsetof(QuadVertex, uv)}, {4, offsetof(QuadVertex, color)}},
                            sizeof(QuadVertex));
    lineVao = makeStreamVao(lineVbo, {{3, offsetof(LineVertex, position)}, {4, offsetof(LineVertex, color)}},
                            sizeof(LineVertex));
    overlayVao = makeStreamVao(overlayVbo,
                               {{2, offsetof(OverlayVertex, position)},
                                {2, offsetof(OverlayVertex, uv)},
                                {4, offsetof(OverlayVertex, color)},
                                {4, offsetof(OverlayVertex, outlineColor)},
                                {2, offsetof(OverlayVertex, glyph)}},
                               sizeof(OverlayVertex));
    if (!ready) std::fprintf(stderr, "render: shaders unavailable; the 3D scene is not drawn\n");
    return ready;
  }

  // One frame's instance records for all four mesh passes, in one upload.
  void packAndUpload() {
    packBatches(list.opaque, BatchOrder::Grouped, opaque.packed);
    packBatches(list.transparent, BatchOrder::Kept, transparent.packed);
    shadows.plan(list, shadowCasters, layerCasters);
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

  void litUniforms(gl::Program& p, bool shadowed) {
    p.use();
    setMat4(p, "uViewProjection", list.projection * list.view);
    setVec3(p, "uCameraPosition", list.cameraPosition);
    setVec3(p, "uLightDirection", list.lightDirection);
    glm::vec3 sun = list.hasLight ? list.lightColor : glm::vec3(0);
    setVec3(p, "uSunLinear", sun * sun);
    setVec3(p, "uAmbientSky", list.ambientSky);
    setVec3(p, "uAmbientGround", list.ambientGround);
    setVec3(p, "uAmbientSkyLinear", list.ambientSky * list.ambientSky);
    setVec3(p, "uFogLinear", list.fogColor * list.fogColor);
    glUniform2f(p.uniform("uFog"), list.fogStart, list.fogEnd);
    if (!shadowed) return;
    // Clip space -1..1 to texture space 0..1.
    glm::mat4 toTexture = glm::translate(glm::mat4(1), glm::vec3(0.5f)) * glm::scale(glm::mat4(1), glm::vec3(0.5f));
    setMat4(p, "uShadowMatrix", toTexture * list.lightViewProjection);
    glUniform1f(p.uniform("uNormalOffset"), 0.03f);
    shadows.bindForLighting(p, list);
  }

  // The lit programs' uniforms are the frame's: set once, for the opaque and the blended pass alike.
  void meshPass(BatchDrawer& drawer, const PassBatches& pass, bool& uniformsSet) {
    bool shadowed = list.shadows && shadows.available();
    for (bool skinned : {false, true}) {
      bool any = false;
      for (const DrawBatch& b : pass.packed.batches) any = any || (b.item->boneOffset >= 0) == skinned;
      if (!any) continue;
      if (!uniformsSet) {
        for (gl::Program& p : lit[shadowed]) litUniforms(p, shadowed);
        uniformsSet = true;
      }
      gl::Program& p = lit[shadowed][skinned];
      p.use();
      drawer.draw(p, pass, skinned);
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
      for (const glm::vec3& p : {l.a, l.b}) lineVerts.push_back({p, l.color});
    line.use();
    setMat4(line, "uViewProjection", list.projection * list.view);
    glDisable(GL_DEPTH_TEST);
    stream(lineVbo, lineVerts);
    glBindVertexArray(lineVao);
    glDrawArrays(GL_LINES, 0, static_cast<GLsizei>(lineVerts.size()));
  }

  // The window rectangles the overlay covers with opaque pixels, as triangles at the near plane; shrunk
  // by the edge filter's reach so that every pixel it reads around them is still shaded.
  void collectCovered(glm::ivec2 screen) {
    coveredVerts.clear();
    constexpr float FILTER_REACH = 2;  // pixels
    const glm::vec2 size(screen);
    for (const OverlayBatch& b : batches)
      for (const glm::vec4& r : b.opaqueRects) {
        glm::vec2 lo = glm::vec2(r.x, r.y) + FILTER_REACH, hi = glm::vec2(r.z, r.w) - FILTER_REACH;
        if (hi.x <= lo.x || hi.y <= lo.y) continue;
        // Window pixels from the top-left to clip space.
        glm::vec2 a(lo.x / size.x * 2 - 1, 1 - lo.y / size.y * 2), c(hi.x / size.x * 2 - 1, 1 - hi.y / size.y * 2);
        for (glm::vec2 p : {a, glm::vec2(c.x, a.y), c, a, c, glm::vec2(a.x, c.y)})
          coveredVerts.push_back({glm::vec3(p, -1), glm::vec4(0)});
      }
  }

  // Writes the nearest depth over the covered rectangles of the bound framebuffer, so the depth test
  // skips every 3D pixel there.
  void depthOverCovered() {
    if (coveredVerts.empty()) return;
    line.use();
    setMat4(line, "uViewProjection", glm::mat4(1));
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glDepthMask(GL_TRUE);
    glDisable(GL_CULL_FACE);
    stream(lineVbo, coveredVerts);
    glBindVertexArray(lineVao);
    glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(coveredVerts.size()));
    glBindVertexArray(0);
    glDepthFunc(GL_LESS);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  }

  void overlayPass(glm::ivec2 screen) {
    if (batches.empty()) return;
    cache.uploadTextures();
    overlayVerts.clear();
    for (const OverlayBatch& b : batches) overlayVerts.insert(overlayVerts.end(), b.vertices.begin(), b.vertices.end());
    if (overlayVerts.empty()) return;
    for (gl::Program& p : overlay) {
      p.use();
      glUniform2f(p.uniform("uScreen"), static_cast<float>(screen.x), static_cast<float>(screen.y));
      glUniform1i(p.uniform("uTexture"), 0);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    stream(overlayVbo, overlayVerts);
    glBindVertexArray(overlayVao);
    glActiveTexture(GL_TEXTURE0);
    GLint first = 0;
    const gl::Program* bound = nullptr;
    // Neighbouring batches of one texture and kind go in one draw; a batch of glyphs takes the text
    // program.
    for (std::size_t i = 0; i < batches.size();) {
      const TextureId texture = batches[i].texture;
      const bool text = batches[i].text;
      GLsizei n = 0;
      for (; i < batches.size() && batches[i].texture == texture && batches[i].text == text; ++i)
        n += static_cast<GLsizei>(batches[i].vertices.size());
      if (bound != &overlay[text]) {
        (bound = &overlay[text])->use();
        glBlendFuncSeparate(text ? GL_ONE : GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      }
      glBindTexture(GL_TEXTURE_2D, cache.texture(texture));
      glDrawArrays(GL_TRIANGLES, first, n);
      first += n;
    }
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

double Renderer::lastDrawListMs() const { return impl_->drawListMs; }

void Renderer::setEdgeSmoothing(bool on) { impl_->smoothEdges = on; }

void Renderer::prepare() {
  impl_->startPrograms();
  impl_->smoothing.start();
}

bool Renderer::setUpNext(glm::ivec2 drawable) {
  Impl& r = *impl_;
  if (r.initialised) return true;
  if (r.finishNextProgram()) return false;
  if (r.init() && r.smoothEdges) r.smoothing.fit(drawable);
  return true;
}

void Renderer::draw(Engine& engine, glm::ivec2 drawable) {
  Impl& r = *impl_;
  bool ready = r.init();
  auto t0 = std::chrono::steady_clock::now();
  bool scene = ready && buildDrawList(engine, r.list);
  if (scene) r.packAndUpload();
  r.drawListMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  BatchDrawer drawer(r.cache, r.list, r.instanceVbo, r.handOff);
  // Before the main framebuffer is touched, so that its rasterising overlaps the main pass's setup.
  if (scene) r.shadows.draw(r.list, drawer, r.depth, r.depthSkinned, r.shadowCasters, r.layerCasters);
  r.handOff.handedOver();  // the change of framebuffer below hands the shadows over
  bool smooth = scene && r.smoothEdges && r.smoothing.begin(drawable);
  if (!smooth) glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, drawable.x, drawable.y);
  glDepthMask(GL_TRUE);
  glm::vec3 clear = scene ? r.list.skyHorizon : glm::vec3(0.2f, 0.22f, 0.26f);
  glClearColor(clear.r, clear.g, clear.b, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (scene) {
    r.collectCovered(drawable);
    r.depthOverCovered();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    bool litSet = false;
    r.meshPass(drawer, r.opaque, litSet);
    r.skyPass();
    // The sky is a whole screen of shading: under way while the rest is set up.
    if (r.handOff.handOverNow()) glFlush();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r.meshPass(drawer, r.transparent, litSet);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    r.quadPass(r.list.blended, false);
    r.quadPass(r.list.additive, true);
    glDepthMask(GL_TRUE);
    r.linePass();
  }
  if (smooth) r.smoothing.finish(r.coveredVerts.empty() ? std::function<void()>() : [&r] { r.depthOverCovered(); });
  if (ready) r.overlayPass(drawable);
  glBindVertexArray(0);
  r.cache.endFrame();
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

TextureId Renderer::createTexture(const OverlayTexture& texture) { return impl_->cache.createTexture(texture); }

void Renderer::updateTexture(TextureId id, const OverlayTexture& texture) { impl_->cache.updateTexture(id, texture); }

void Renderer::submit(std::vector<OverlayBatch> batches) { impl_->batches = std::move(batches); }

}  // namespace engine
