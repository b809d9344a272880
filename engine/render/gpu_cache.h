// GpuCache: the GL objects the renderer makes from CPU data and keeps between frames: one vertex
// array per mesh (keyed by Mesh::id, freed once unused for MESH_KEEP_FRAMES frames) and the overlay's
// textures by id (uploaded when first drawn or changed). Internal to engine/render; every call but
// the texture bookkeeping needs the current GL context.
#pragma once

#include <GLES3/gl3.h>

#include <cstdint>
#include <unordered_map>

#include "engine/render/mesh.h"
#include "engine/render/overlay.h"

namespace engine::render {

struct GpuMesh {
  GLuint vao = 0, vbo = 0, ibo = 0;
  GLsizei count = 0;
  std::uint64_t lastFrame = 0;
};

class GpuCache {
public:
  static constexpr std::uint64_t MESH_KEEP_FRAMES = 300;

  GpuCache() = default;
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  void init();  // the white texture; once the context exists
  // The mesh's vertex array, made on first use: per-vertex streams and the per-instance attributes
  // enabled (their pointers are set per draw). Making it binds the mesh's own buffer and vertex array.
  const GpuMesh& mesh(const Mesh& mesh);

  TextureId createTexture(const OverlayTexture& texture);
  void updateTexture(TextureId id, const OverlayTexture& texture);
  void uploadTextures();             // the new and changed ones
  GLuint texture(TextureId id) const;  // plain white for 0, an unknown id or a texture that failed

  void endFrame();  // frees the meshes no frame has drawn for MESH_KEEP_FRAMES

private:
  struct GpuTexture {
    GLuint id = 0;
    OverlayTexture pending;
    bool dirty = true;
  };
  static void release(GpuMesh& m);

  bool initialised_ = false;
  std::uint64_t frame_ = 0;
  std::unordered_map<std::uint64_t, GpuMesh> meshes_;
  std::unordered_map<TextureId, GpuTexture> textures_;
  TextureId nextTexture_ = 1;
  GLuint white_ = 0;
};

}  // namespace engine::render
