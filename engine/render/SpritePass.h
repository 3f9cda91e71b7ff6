#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>
#include <unordered_map>
#include <vector>

namespace engine {

class Texture;
class World;

// Draws a world's sprite renderers as textured quads after the opaque meshes. Each
// texture is uploaded once per version it reaches. Lives in the GL context of its
// GpuRenderer, which links the program from the sources below.
class SpritePass {
 public:
  static const char* const kVertexShader;
  static const char* const kFragmentShader;

  void Init(uint32_t program);
  ~SpritePass();
  // Returns how many sprites were drawn.
  int Draw(World& world, const glm::mat4& viewProj);

 private:
  struct Upload {
    std::weak_ptr<Texture> texture;
    uint32_t name = 0;
    uint32_t version = 0;
  };
  uint32_t Bind(const std::shared_ptr<Texture>& texture);
  void Forget();

  uint32_t program_ = 0, vao_ = 0, vbo_ = 0;
  int viewProj_ = -1, tex_ = -1, tint_ = -1;
  std::unordered_map<const Texture*, Upload> uploads_;
  std::vector<uint8_t> bytes_;
};

}  // namespace engine
