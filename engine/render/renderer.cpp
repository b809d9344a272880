#include "engine/render/renderer.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/convex_hull.h"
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
  gl::bindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  GLuint index = 0;
  for (auto [size, offset] : attributes) {
    glEnableVertexAttribArray(index);
    glVertexAttribPointer(index, size, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<const void*>(offset));
    ++index;
  }
  gl::bindVertexArray(0);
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

// The convex hull, in normalised device coordinates, of a shadow reach seen through `vp`; false
// when a point of it lies behind the eye (its projection would fold over).
bool screenHull(const glm::mat4& vp, const ShadowReach& reach, std::vector<glm::vec2>& hull, std::vector<glm::vec2>& scratch) {
  hull.clear();
  for (const auto* set : {&reach.corners, &reach.ends})
    for (const glm::vec3& p : *set) {
      const glm::vec4 c = vp * glm::vec4(p, 1);
      if (c.w < 1e-3f) return false;
      hull.push_back(glm::vec2(c) / c.w);
    }
  render::convexHull(hull, scratch);
  return true;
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
  gl::Program lit[3][2];  // [none, hard or soft shadows][skinned]
  gl::Program depth, depthSkinned, sky, quad, line;
  gl::Program overlay[2];  // [text]
  render::GpuCache cache;
  render::ShadowPass shadows;
  render::FramePass frame;
  RenderSettings settings;
  HandOff handOff;
  GLuint emptyVao = 0, quadVao = 0, quadVbo = 0, lineVao = 0, lineVbo = 0, overlayVao = 0, overlayVbo = 0, instanceVbo = 0;
  std::vector<OverlayBatch> batches;
  DrawList list;
  // The opaque items by how they take shadows (ShadowLookup: none, everywhere, where marked).
  std::vector<DrawItem> opaqueBy[3];
  PassBatches opaque[3], transparent, shadowCasters, layerCasters;
  std::vector<float> reachVerts;
  std::vector<glm::vec2> hull, hullScratch;
  GLint windowStencilBits = -1;  // asked once
  double drawListMs = 0;
  gl::Counts calls;  // of the last draw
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
    using gl::ShadowFilter;
    lit[0][0].start("lit", gl::litVertex(false, false), gl::litFragment(ShadowFilter::None));
    lit[0][1].start("skinned", gl::litVertex(true, false), gl::litFragment(ShadowFilter::None));
    lit[1][0].start("shadowed", gl::litVertex(false, true), gl::litFragment(ShadowFilter::Hard));
    lit[1][1].start("skinned shadowed", gl::litVertex(true, true), gl::litFragment(ShadowFilter::Hard));
    lit[2][0].start("soft shadowed", gl::litVertex(false, true), gl::litFragment(ShadowFilter::Soft));
    lit[2][1].start("skinned soft shadowed", gl::litVertex(true, true), gl::litFragment(ShadowFilter::Soft));
    depth.start("shadow", gl::depthVertex(false), gl::depthFragment());
    depthSkinned.start("skinned shadow", gl::depthVertex(true), gl::depthFragment());
    sky.start("sky", gl::skyVertex(), gl::skyFragment());
    quad.start("quad", gl::quadVertex(), gl::quadFragment());
    line.start("line", gl::lineVertex(), gl::lineFragment());
    overlay[0].start("overlay", gl::overlayVertex(false), gl::overlayFragment(false));
    overlay[1].start("overlay text", gl::overlayVertex(true), gl::overlayFragment(true));
  }

  std::array<gl::Program*, 13> programs() {
    return {&lit[0][0], &lit[0][1], &lit[1][0], &lit[1][1], &lit[2][0], &lit[2][1], &depth, &depthSkinned,
            &sky,       &quad,      &line,      &overlay[0], &overlay[1]};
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
    if (!frame.init()) std::fprintf(stderr, "render: no offscreen frame; edges are drawn as they fall, at full size\n");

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
    for (auto& items : opaqueBy) items.clear();
    for (const DrawItem& item : list.opaque) opaqueBy[static_cast<int>(item.shadow)].push_back(item);
    for (int i = 0; i < 3; ++i) packBatches(opaqueBy[i], BatchOrder::Grouped, opaque[i].packed);

    packBatches(list.transparent, BatchOrder::Kept, transparent.packed);
    shadows.plan(list, shadowCasters, layerCasters);
    std::size_t bytes = 0;
    const std::initializer_list<PassBatches*> passes = {&opaque[0], &opaque[1], &opaque[2], &transparent, &shadowCasters, &layerCasters};
    for (PassBatches* pass : passes) {
      pass->base = bytes;
      bytes += pass->packed.instances.size() * sizeof(DrawInstance);
    }
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), nullptr, GL_STREAM_DRAW);
    for (PassBatches* pass : passes)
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

  // The frame's shadow programs: the settings' filter, or none when the frame has no shadows.
  int shadowProgram() const {
    if (!list.shadows || !shadows.available()) return 0;
    return settings.shadows == RenderSettings::Shadows::Soft ? 2 : 1;
  }

  // The lit programs' uniforms are the frame's: set once a program, for the opaque and the blended
  // passes alike.
  void meshPass(BatchDrawer& drawer, const PassBatches& pass, bool shadowed, bool (&uniformsSet)[3]) {
    const int program = shadowed ? shadowProgram() : 0;
    for (bool skinned : {false, true}) {
      bool any = false;
      for (const DrawBatch& b : pass.packed.batches) any = any || (b.item->boneOffset >= 0) == skinned;
      if (!any) continue;
      if (!uniformsSet[program]) {
        for (gl::Program& p : lit[program]) litUniforms(p, program > 0);
        uniformsSet[program] = true;
      }
      gl::Program& p = lit[program][skinned];
      p.use();
      drawer.draw(p, pass, skinned);
    }
  }

  bool hasStencil(bool offscreen) {
    if (offscreen) return true;  // the frame's own target has one
    if (windowStencilBits < 0) {
      windowStencilBits = 0;
      glGetFramebufferAttachmentParameteriv(GL_FRAMEBUFFER, GL_STENCIL, GL_FRAMEBUFFER_ATTACHMENT_STENCIL_SIZE, &windowStencilBits);
    }
    return windowStencilBits > 0;
  }

  // Marks the stencil where the casters' reach volumes lie on the screen, before anything else is
  // drawn. Each volume's sixteen points are projected and their hull filled once: a volume drawn face
  // by face would fill its footprint several times over, and a software rasteriser pays for each.
  void markShadowReach() {
    reachVerts.clear();
    const glm::mat4 vp = list.projection * list.view;
    auto fan = [this] {
      for (std::size_t i = 1; i + 1 < hull.size(); ++i)
        for (const glm::vec2& p : {hull[0], hull[i], hull[i + 1]}) reachVerts.insert(reachVerts.end(), {p.x, p.y, 0, 0, 0, 0, 0});
    };
    for (const ShadowReach& reach : list.shadowReach) {
      if (screenHull(vp, reach, hull, hullScratch)) {
        fan();
        continue;
      }
      // A volume that reaches behind the eye: the whole screen.
      reachVerts.clear();
      hull = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
      fan();
      break;
    }
    line.use();
    setMat4(line, "uViewProjection", glm::mat4(1));
    glDisable(GL_DEPTH_TEST);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 1, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
    stream(lineVbo, reachVerts);
    gl::bindVertexArray(lineVao);
    gl::drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(reachVerts.size() / 7));
    gl::bindVertexArray(0);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_CULL_FACE);
  }

  // Opaque items: the small ones near a caster with shadows, the rest without, and the large ones
  // with shadows only where a caster's reach is marked.
  void opaquePasses(BatchDrawer& drawer, bool offscreen, bool (&uniformsSet)[3]) {
    const PassBatches& marked = opaque[static_cast<int>(ShadowLookup::Marked)];
    meshPass(drawer, opaque[static_cast<int>(ShadowLookup::Always)], true, uniformsSet);
    meshPass(drawer, opaque[static_cast<int>(ShadowLookup::None)], false, uniformsSet);
    if (marked.packed.batches.empty()) return;
    if (!hasStencil(offscreen)) {
      meshPass(drawer, marked, true, uniformsSet);
      return;
    }
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_EQUAL, 0, 0xFF);
    meshPass(drawer, marked, false, uniformsSet);
    glStencilFunc(GL_EQUAL, 1, 0xFF);
    meshPass(drawer, marked, true, uniformsSet);
    glDisable(GL_STENCIL_TEST);
  }

  // Only where the sky can show: under a ground that reaches the horizon, a full screen of
  // rejected pixels costs a software rasteriser about what shading them would.
  void skyPass() {
    const std::vector<glm::vec2>& polygon = list.skyPolygon;
    if (polygon.size() < 3) return;
    sky.use();
    glUniform2fv(sky.uniform("uPolygon[0]"), static_cast<GLsizei>(polygon.size()), glm::value_ptr(polygon.front()));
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
    gl::bindVertexArray(emptyVao);
    gl::drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(3 * (polygon.size() - 2)));
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
  }

  void quadPass(const std::vector<QuadVertex>& verts, bool additive) {
    if (verts.empty()) return;
    quad.use();
    setMat4(quad, "uViewProjection", list.projection * list.view);
    glBlendFunc(GL_SRC_ALPHA, additive ? GL_ONE : GL_ONE_MINUS_SRC_ALPHA);
    stream(quadVbo, verts);
    gl::bindVertexArray(quadVao);
    gl::drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(verts.size()));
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
    gl::bindVertexArray(lineVao);
    gl::drawArrays(GL_LINES, 0, static_cast<GLsizei>(lineVerts.size()));
  }

  // The window rectangles the overlay covers with opaque pixels, as triangles at the near plane; shrunk
  // by the edge filter's (or the stretch's) reach so that every pixel it reads around them is still
  // shaded. The same triangles serve a scaled frame.
  void collectCovered(glm::ivec2 screen) {
    coveredVerts.clear();
    constexpr float FILTER_REACH = 2;  // window pixels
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
    gl::bindVertexArray(lineVao);
    gl::drawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(coveredVerts.size()));
    gl::bindVertexArray(0);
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
    gl::bindVertexArray(overlayVao);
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
      gl::bindTexture(GL_TEXTURE_2D, cache.texture(texture));
      gl::drawArrays(GL_TRIANGLES, first, n);
      first += n;
    }
  }
};

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {}
Renderer::~Renderer() = default;

double Renderer::lastDrawListMs() const { return impl_->drawListMs; }
int Renderer::lastDrawCalls() const { return impl_->calls.drawCalls; }
int Renderer::lastStateChanges() const { return impl_->calls.stateChanges; }

void Renderer::setSettings(const RenderSettings& settings) {
  impl_->settings = settings;
  impl_->settings.scale = glm::clamp(settings.scale, 0.5f, 1.0f);
}

const RenderSettings& Renderer::settings() const { return impl_->settings; }

void Renderer::prepare() {
  impl_->startPrograms();
  impl_->frame.start();
}

bool Renderer::setUpNext(glm::ivec2 drawable) {
  Impl& r = *impl_;
  if (r.initialised) return true;
  if (r.finishNextProgram()) return false;
  if (r.init() && (r.settings.edgeSmoothing || r.settings.scale < 1)) {
    const float scale = r.settings.scale;
    r.frame.fit(scale < 1 ? glm::max(glm::ivec2(glm::vec2(drawable) * scale + 0.5f), glm::ivec2(1)) : drawable);
  }
  return true;
}

void Renderer::draw(Engine& engine, glm::ivec2 drawable) {
  Impl& r = *impl_;
  gl::counts = {};
  bool ready = r.init();
  auto t0 = std::chrono::steady_clock::now();
  bool scene = ready && buildDrawList(engine, r.list, r.settings.shadows != RenderSettings::Shadows::Off);
  if (scene) r.packAndUpload();
  r.drawListMs = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();

  BatchDrawer drawer(r.cache, r.list, r.instanceVbo, r.handOff);
  // Before the main framebuffer is touched, so that its rasterising overlaps the main pass's setup.
  if (scene) r.shadows.draw(r.list, drawer, r.depth, r.depthSkinned, r.shadowCasters, r.layerCasters);
  r.handOff.handedOver();  // the change of framebuffer below hands the shadows over
  // Off screen when the frame is smoothed or scaled; straight into the window otherwise.
  const float scale = r.settings.scale;
  const glm::ivec2 size = scale < 1 ? glm::max(glm::ivec2(glm::vec2(drawable) * scale + 0.5f), glm::ivec2(1)) : drawable;
  const bool offscreen = scene && (r.settings.edgeSmoothing || size != drawable) && r.frame.begin(size);
  const glm::ivec2 viewport = offscreen ? size : drawable;
  if (!offscreen) gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, viewport.x, viewport.y);
  glDepthMask(GL_TRUE);
  glm::vec3 clear = scene ? r.list.skyHorizon : glm::vec3(0.2f, 0.22f, 0.26f);
  glClearColor(clear.r, clear.g, clear.b, 1);
  glStencilMask(0xFF);
  glClearStencil(0);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
  if (scene) {
    r.collectCovered(drawable);
    r.depthOverCovered();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glDisable(GL_BLEND);
    bool litSet[3] = {false, false, false};
    if (!r.opaque[static_cast<int>(ShadowLookup::Marked)].packed.batches.empty() && r.hasStencil(offscreen)) r.markShadowReach();
    r.opaquePasses(drawer, offscreen, litSet);
    r.skyPass();
    // The sky is a whole screen of shading: under way while the rest is set up.
    if (r.handOff.handOverNow()) glFlush();
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    r.meshPass(drawer, r.transparent, true, litSet);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    r.quadPass(r.list.blended, false);
    r.quadPass(r.list.additive, true);
    glDepthMask(GL_TRUE);
    r.linePass();
  }
  if (offscreen)
    r.frame.finish(drawable, r.settings.edgeSmoothing, r.coveredVerts.empty() ? std::function<void()>() : [&r] { r.depthOverCovered(); });
  if (ready) r.overlayPass(drawable);
  gl::bindVertexArray(0);
  r.cache.endFrame();
  r.calls = gl::counts;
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
