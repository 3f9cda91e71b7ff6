#include <gtest/gtest.h>

#include "engine/render/PrimitiveMesh.h"

using namespace engine;

// Back-face culling and the renderer's bounding spheres rely on these for every mesh.
TEST(PrimitiveMesh, FacesWindOutwardAndFitTheCullingBound) {
  for (int i = 0; i < kPrimitiveCount; ++i)
    for (bool coarse : {false, true}) {
      auto type = PrimitiveType(i);
      PrimitiveMesh m = PrimitiveMesh::Build(type, coarse);
      SCOPED_TRACE(testing::Message() << "mesh " << i << (coarse ? " coarse" : ""));
      ASSERT_FALSE(m.indices.empty());
      ASSERT_EQ(m.indices.size() % 3, 0u);
      float bound = type == PrimitiveType::Plane ? 7.1f : 1.12f;
      for (const auto& v : m.vertices) {
        EXPECT_LE(glm::length(v.position), bound + 1e-4f);
        EXPECT_NEAR(glm::length(v.normal), 1, 1e-4f);
      }
      int wrong = 0;
      for (size_t t = 0; t < m.indices.size(); t += 3) {
        ASSERT_LT(m.indices[t + 2], m.vertices.size());
        const auto &a = m.vertices[m.indices[t]], &b = m.vertices[m.indices[t + 1]],
                   &c = m.vertices[m.indices[t + 2]];
        glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
        if (glm::length(face) < 1e-7f) continue;  // pole and tip slivers
        // Outward: the face normal agrees with the vertex normals, and (closed meshes
        // are centred) points away from the centre.
        if (glm::dot(face, a.normal + b.normal + c.normal) <= 0) ++wrong;
        if (type != PrimitiveType::Plane && type != PrimitiveType::Quad &&
            glm::dot(face, a.position + b.position + c.position) <= 0)
          ++wrong;
      }
      EXPECT_EQ(wrong, 0);
    }
}
