#include "engine/render/gpu_cache.h"

#include <array>
#include <cstdio>
#include <vector>

#include "engine/render/gl_program.h"
#include "engine/render/render_constants.h"

namespace engine::render {

namespace {

struct MeshVertex {
  glm::vec3 position;
  glm::vec3 normal;
  std::uint8_t bones[4];
  glm::vec4 weights;
  std::uint8_t tint[4];  // MeshData::colours, white and not glowing without them
};

const void* at(std::size_t offset) { return reinterpret_cast<const void*>(offset); }

}  // namespace

GpuCache::~GpuCache() {
  if (!initialised_) return;
  for (auto& [id, m] : meshes_) release(m);
  for (auto& [id, t] : textures_)
    if (t.id) glDeleteTextures(1, &t.id);
  glDeleteTextures(1, &white_);
}

void GpuCache::release(GpuMesh& m) {
  glDeleteVertexArrays(1, &m.vao);
  glDeleteBuffers(1, &m.vbo);
  glDeleteBuffers(1, &m.ibo);
}

void GpuCache::init() {
  if (initialised_) return;
  initialised_ = true;
  const std::uint8_t px[4] = {255, 255, 255, 255};
  glGenTextures(1, &white_);
  gl::bindTexture(GL_TEXTURE_2D, white_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, px);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
}

const GpuMesh& GpuCache::mesh(const Mesh& mesh) {
  GpuMesh& g = meshes_[mesh.id()];
  g.lastFrame = frame_;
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
    const glm::vec4 tint = i < d.colours.size() ? glm::clamp(d.colours[i], 0.0f, 1.0f) : glm::vec4(1, 1, 1, 0);
    for (int k = 0; k < 4; ++k) v.tint[k] = static_cast<std::uint8_t>(tint[k] * 255.0f + 0.5f);
  }
  glGenVertexArrays(1, &g.vao);
  glGenBuffers(1, &g.vbo);
  glGenBuffers(1, &g.ibo);
  gl::bindVertexArray(g.vao);
  glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(verts.size() * sizeof(MeshVertex)), verts.data(), GL_STATIC_DRAW);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, g.ibo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(d.indices.size() * sizeof(std::uint32_t)), d.indices.data(),
               GL_STATIC_DRAW);
  constexpr auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
  glEnableVertexAttribArray(attribute::POSITION);
  glVertexAttribPointer(attribute::POSITION, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, position)));
  glEnableVertexAttribArray(attribute::NORMAL);
  glVertexAttribPointer(attribute::NORMAL, 3, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, normal)));
  glEnableVertexAttribArray(attribute::BONES);
  glVertexAttribPointer(attribute::BONES, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride, at(offsetof(MeshVertex, bones)));
  glEnableVertexAttribArray(attribute::WEIGHTS);
  glVertexAttribPointer(attribute::WEIGHTS, 4, GL_FLOAT, GL_FALSE, stride, at(offsetof(MeshVertex, weights)));
  glEnableVertexAttribArray(attribute::TINT);
  glVertexAttribPointer(attribute::TINT, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride, at(offsetof(MeshVertex, tint)));
  for (GLuint a = attribute::MODEL; a <= attribute::LAST; ++a) {
    glEnableVertexAttribArray(a);
    glVertexAttribDivisor(a, 1);
  }
  gl::bindVertexArray(0);
  g.count = static_cast<GLsizei>(d.indices.size());
  return g;
}

TextureId GpuCache::createTexture(const OverlayTexture& texture) {
  TextureId id = nextTexture_++;
  textures_[id] = GpuTexture{0, texture, true};
  return id;
}

void GpuCache::updateTexture(TextureId id, const OverlayTexture& texture) {
  auto it = textures_.find(id);
  if (it == textures_.end()) {
    std::fprintf(stderr, "render: updateTexture of unknown overlay texture %u ignored\n", id);
    return;
  }
  it->second.pending = texture;
  it->second.dirty = true;
}

void GpuCache::uploadTextures() {
  for (auto& [id, t] : textures_) {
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
    gl::bindTexture(GL_TEXTURE_2D, t.id);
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

GLuint GpuCache::texture(TextureId id) const {
  auto it = textures_.find(id);
  return it != textures_.end() && it->second.id ? it->second.id : white_;
}

void GpuCache::endFrame() {
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    if (frame_ - it->second.lastFrame <= MESH_KEEP_FRAMES) {
      ++it;
      continue;
    }
    release(it->second);
    it = meshes_.erase(it);
  }
  ++frame_;
}

}  // namespace engine::render
