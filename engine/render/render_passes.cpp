#include "engine/render/render_passes.h"

#include <cstdio>
#include <glm/gtc/type_ptr.hpp>

#include "engine/render/render_constants.h"

namespace engine::render {

namespace {

const void* at(std::size_t offset) { return reinterpret_cast<const void*>(offset); }

// Points the bound vertex array's instance attributes at the records from byte `offset` of `buffer`.
// The pointers take whichever buffer is bound when they are set, and a mesh's first draw binds its
// own while making it: bound here, the records cannot be read from a mesh's vertices.
void instanceAttributes(GLuint buffer, std::size_t offset) {
  glBindBuffer(GL_ARRAY_BUFFER, buffer);
  constexpr auto stride = static_cast<GLsizei>(sizeof(DrawInstance));
  for (GLuint c = 0; c < 4; ++c)
    glVertexAttribPointer(attribute::MODEL + c, 4, GL_FLOAT, GL_FALSE, stride,
                          at(offset + offsetof(DrawInstance, model) + c * sizeof(glm::vec4)));
  for (GLuint c = 0; c < 3; ++c)
    glVertexAttribPointer(attribute::NORMAL_MATRIX + c, 3, GL_FLOAT, GL_FALSE, stride,
                          at(offset + offsetof(DrawInstance, normalMatrix) + c * sizeof(glm::vec3)));
  glVertexAttribPointer(attribute::COLOR, 4, GL_FLOAT, GL_FALSE, stride, at(offset + offsetof(DrawInstance, color)));
  glVertexAttribPointer(attribute::MATERIAL, 2, GL_FLOAT, GL_FALSE, stride, at(offset + offsetof(DrawInstance, material)));
}

// The bound texture: filtered, and clamped at its edges.
void linearAndClamped() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

}  // namespace

void BatchDrawer::draw(gl::Program& program, const PassBatches& pass, bool skinned) {
  GLint bones = skinned ? program.uniform("uBones[0]") : -1;
  for (const DrawBatch& b : pass.packed.batches) {
    const DrawItem& item = *b.item;
    if ((item.boneOffset >= 0) != skinned) continue;
    const GpuMesh& g = cache_.mesh(*item.mesh);
    if (skinned)
      glUniformMatrix4fv(bones, item.boneCount, GL_FALSE, glm::value_ptr(list_.bones[static_cast<std::size_t>(item.boneOffset)]));
    if (g.vao != boundVao_) gl::bindVertexArray(boundVao_ = g.vao);
    handOff_.cut(g.count / 3, b.first, b.count, [&](int first, int n, bool handOver) {
      instanceAttributes(instances_, pass.base + static_cast<std::size_t>(first) * sizeof(DrawInstance));
      gl::drawElementsInstanced(GL_TRIANGLES, g.count, GL_UNSIGNED_INT, nullptr, n);
      if (handOver) glFlush();
    });
  }
  gl::bindVertexArray(boundVao_ = 0);
}

void DepthTarget::make(bool sampled) {
  glGenTextures(1, &texture);
  gl::bindTexture(GL_TEXTURE_2D, texture);
  glTexStorage2D(GL_TEXTURE_2D, 1, GL_DEPTH_COMPONENT16, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
  if (sampled) {
    linearAndClamped();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  }
  glGenFramebuffers(1, &fbo);
  gl::bindFramebuffer(GL_FRAMEBUFFER, fbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, texture, 0);
  GLenum none = GL_NONE;
  glDrawBuffers(1, &none);
  glReadBuffer(GL_NONE);
  if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
    glDeleteFramebuffers(1, &fbo);
    fbo = 0;
  }
  gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
}

void DepthTarget::release() {
  glDeleteTextures(1, &texture);
  glDeleteFramebuffers(1, &fbo);
}

ShadowPass::~ShadowPass() {
  if (!made_) return;  // maybe no GL context either
  map_.release();
  layer_.release();
}

bool ShadowPass::init() {
  made_ = true;
  map_.make(true);
  layer_.make(false);
  return available();
}

void ShadowPass::plan(const DrawList& list, PassBatches& dynamic, PassBatches& layer) {
  if (layer_.fbo) {
    cache_.plan(list, plan_);
  } else {
    plan_.mode = ShadowPlan::Mode::Direct;
    plan_.dynamic = list.shadowCasters;
  }
  packBatches(plan_.dynamic, BatchOrder::Grouped, dynamic.packed);
  packBatches(plan_.layer, BatchOrder::Grouped, layer.packed);
}

void ShadowPass::draw(const DrawList& list, BatchDrawer& drawer, gl::Program& depth, gl::Program& depthSkinned,
                      const PassBatches& dynamic, const PassBatches& layer) {
  if (!list.shadows || !map_.fbo) return;
  glViewport(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE);
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(1.5f, 3.0f);
  // Closed meshes: the faces toward the light are the nearest, so the others can go. Open ones are
  // drawn one-sided in the main pass too, so they cast as they show.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  auto casters = [&](const PassBatches& pass) {
    for (gl::Program* p : {&depth, &depthSkinned}) {
      p->use();
      glUniformMatrix4fv(p->uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(list.lightViewProjection));
      drawer.draw(*p, pass, p == &depthSkinned);
    }
  };
  if (plan_.mode == ShadowPlan::Mode::Rebuild) {
    gl::bindFramebuffer(GL_FRAMEBUFFER, layer_.fbo);
    glClear(GL_DEPTH_BUFFER_BIT);
    casters(layer);
  }
  gl::bindFramebuffer(GL_FRAMEBUFFER, map_.fbo);
  if (plan_.mode == ShadowPlan::Mode::Direct) {
    glClear(GL_DEPTH_BUFFER_BIT);
  } else {
    gl::bindFramebuffer(GL_READ_FRAMEBUFFER, layer_.fbo);
    glBlitFramebuffer(0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, 0, 0, SHADOW_MAP_SIZE, SHADOW_MAP_SIZE, GL_DEPTH_BUFFER_BIT,
                      GL_NEAREST);
  }
  casters(dynamic);
  glDisable(GL_POLYGON_OFFSET_FILL);
}

void ShadowPass::bindForLighting(gl::Program& lit, const DrawList& list) const {
  glUniform1f(lit.uniform("uShadowStrength"), list.shadowStrength);
  glUniform4fv(lit.uniform("uCasterRect"), 1, glm::value_ptr(list.casterRect));
  glUniform1f(lit.uniform("uCasterNearest"), list.casterNearest);
  glActiveTexture(GL_TEXTURE1);
  gl::bindTexture(GL_TEXTURE_2D, map_.texture);
  glUniform1i(lit.uniform("uShadowMap"), 1);
  glActiveTexture(GL_TEXTURE0);
}

FramePass::~FramePass() {
  release();
  if (vao_) glDeleteVertexArrays(1, &vao_);
}

void FramePass::release() {
  if (fbo_) glDeleteFramebuffers(1, &fbo_);
  if (color_) glDeleteTextures(1, &color_);
  if (depth_) glDeleteRenderbuffers(1, &depth_);
  fbo_ = color_ = depth_ = 0;
  size_ = glm::ivec2(0);
}

void FramePass::start() {
  if (vao_) return;
  smooth_.start("edge smoothing", gl::screenVertex(), gl::edgeSmoothFragment());
  stretch_.start("stretch", gl::screenVertex(), gl::stretchFragment());
  glGenVertexArrays(1, &vao_);
}

bool FramePass::init() {
  start();
  const bool smooth = smooth_.finish();
  const bool stretch = stretch_.finish();
  return smooth || stretch;
}

bool FramePass::begin(glm::ivec2 size) {
  if (!fit(size)) return false;
  gl::bindFramebuffer(GL_FRAMEBUFFER, fbo_);
  return true;
}

bool FramePass::fit(glm::ivec2 size) {
  if ((!smooth_.ready() && !stretch_.ready()) || failed_ || size.x <= 0 || size.y <= 0) return false;
  if (size != size_) {
    release();
    size_ = size;
    glGenTextures(1, &color_);
    gl::bindTexture(GL_TEXTURE_2D, color_);
    glTexStorage2D(GL_TEXTURE_2D, 1, GL_RGBA8, size.x, size.y);
    linearAndClamped();
    glGenRenderbuffers(1, &depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, size.x, size.y);
    glGenFramebuffers(1, &fbo_);
    gl::bindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
      std::fprintf(stderr, "render: the offscreen frame is incomplete; drawing straight to the window\n");
      gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
      release();
      failed_ = true;
      return false;
    }
    gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
  }
  return true;
}

void FramePass::finish(glm::ivec2 window, bool smooth, const std::function<void()>& hideCovered) {
  // Its depth and stencil are not needed again: a tiler may skip writing them back.
  const GLenum kept = GL_DEPTH_STENCIL_ATTACHMENT;
  glInvalidateFramebuffer(GL_FRAMEBUFFER, 1, &kept);
  gl::bindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, window.x, window.y);
  // The pass's triangle lies at the far plane: it passes where the depth stays cleared. A window
  // without a depth buffer passes everywhere.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_STENCIL_TEST);
  if (hideCovered) {
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    hideCovered();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
  }
  glDisable(GL_BLEND);
  glDisable(GL_CULL_FACE);
  glDepthMask(GL_FALSE);
  gl::Program& p = smooth && size_ == window && smooth_.ready() ? smooth_ : stretch_.ready() ? stretch_ : smooth_;
  p.use();
  glActiveTexture(GL_TEXTURE0);
  gl::bindTexture(GL_TEXTURE_2D, color_);
  glUniform1i(p.uniform("uFrame"), 0);
  glUniform2f(p.uniform("uWindowStep"), 1.0f / static_cast<float>(window.x), 1.0f / static_cast<float>(window.y));
  gl::bindVertexArray(vao_);
  gl::drawArrays(GL_TRIANGLES, 0, 3);
  gl::bindVertexArray(0);
  glDepthFunc(GL_LESS);
  glDisable(GL_DEPTH_TEST);
  glDepthMask(GL_TRUE);
}

}  // namespace engine::render
