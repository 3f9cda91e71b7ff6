#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SpritePass.h"

namespace engine {

class World;

// The OpenGL 3.3 side of rendering: shaders, primitive meshes, instance buffers and the
// shared 2D textures. Lives while its GL context is current; create it after the context.
class GpuRenderer {
 public:
  struct Stats {
    int drawCalls = 0;
    int meshInstances = 0;
    int culled = 0;
    int shadows = 0;
    int particles = 0;
    int quads2D = 0;
  };

  // nullptr with a message when the context lacks what we need or a shader fails.
  static std::unique_ptr<GpuRenderer> Create(std::string& error);
  ~GpuRenderer();
  GpuRenderer(const GpuRenderer&) = delete;
  GpuRenderer& operator=(const GpuRenderer&) = delete;

  // Draws the world's main camera view, its labels and the overlay into the bound
  // framebuffer of width x height pixels.
  void Render(World& world, const DrawList2D* overlay, int width, int height);
  const Stats& stats() const { return stats_; }

 private:
  GpuRenderer() = default;
  bool Init(std::string& error);
  void DrawMeshes(const std::vector<MeshRenderer*>& renderers, const class Light* light,
                  const glm::mat4& viewProj, const glm::vec3& eye, const class Camera& camera);
  // The world-space labels, then the overlay.
  void Draw2D(const DrawList2D& labels, const DrawList2D* overlay, int width, int height);
  // Soft discs spanned by two axes (blob shadows on the floor, camera-facing particles),
  // `count` of them from disc `first` of this frame's upload; returns how many were drawn.
  int DrawDiscs(size_t first, size_t count, const glm::mat4& viewProj, const glm::vec3& axisU,
                const glm::vec3& axisV);
  void UploadTextures();

  struct Mesh {
    uint32_t vao = 0, vbo = 0, ibo = 0;
    int indexCount = 0;
  };
  // Fine then coarse version of each primitive.
  static constexpr int kMeshCount = kPrimitiveCount * 2;
  std::array<Mesh, kMeshCount> meshes_{};
  uint32_t meshProgram_ = 0, discProgram_ = 0, uiProgram_ = 0;
  // Uniform locations, looked up once at link time rather than every frame.
  struct {
    int viewProj = -1, lightDir = -1, lightColor = -1, ambient = -1, eye = -1;
  } meshUniforms_;
  struct {
    int viewProj = -1, axisU = -1, axisV = -1;
  } discUniforms_;
  struct {
    int screen = -1, tex = -1, alphaOnly = -1;
  } uiUniforms_;
  // A vertex buffer filled once a frame; its storage is kept and only ever grows.
  struct StreamBuffer {
    uint32_t vbo = 0;
    size_t capacity = 0;  // bytes
  };
  static void Upload(StreamBuffer& buffer, const std::vector<float>& data);
  // A run of 2D quads drawn with one call.
  struct Batch2D {
    size_t first, vertices;
    Texture2D texture;
    glm::vec2 clipMin, clipMax;
  };

  StreamBuffer instances_;              // per-instance data of meshes
  uint32_t quadVao_ = 0, quadVbo_ = 0;  // unit corner quad for blobs and particles
  StreamBuffer discs_;                  // per-instance data of blobs and particles
  uint32_t uiVao_ = 0;
  StreamBuffer ui_;
  std::array<uint32_t, 3> textures_{};
  std::array<uint32_t, 3> textureVersions_{};
  std::array<int, 3> textureChannels_{};
  std::vector<float> scratch_;
  std::array<std::vector<float>, kMeshCount> buckets_;
  std::vector<float> discData_;
  std::vector<Batch2D> batches_;
  DrawList2D labels_;
  SpritePass sprites_;
  Stats stats_;
};

}  // namespace engine
