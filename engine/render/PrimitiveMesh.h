#pragma once

#include <cstdint>
#include <glm/glm.hpp>
#include <vector>

#include "engine/render/MeshRenderer.h"

namespace engine {

// Vertex data of a built-in primitive, centred on the origin: Cube 1x1x1, Sphere of
// diameter 1, Cylinder and Capsule 1 wide and 2 tall, Cone 1 wide and 1 tall, Plane 10x10
// facing up, Quad 1x1 facing -z (toward a camera that looks along +z).
struct PrimitiveMesh {
  struct Vertex {
    glm::vec3 position, normal;
  };
  std::vector<Vertex> vertices;
  std::vector<uint32_t> indices;

  // Coarse meshes serve objects that cover few pixels.
  static PrimitiveMesh Build(PrimitiveType type, bool coarse = false);
};

}  // namespace engine
