#pragma once

#include <glm/glm.hpp>

namespace engine {

// A local-to-world matrix split into unit axes and per-axis scale, which is how the
// collider shapes take on their object's rotation and lossy scale.
struct ColliderSpace {
  explicit ColliderSpace(const glm::mat4& m) : matrix(m) {
    for (int i = 0; i < 3; ++i) {
      glm::vec3 column(m[i]);
      scale[i] = glm::length(column);
      axes[i] = scale[i] > 1e-12f ? column / scale[i] : glm::vec3(i == 0, i == 1, i == 2);
    }
  }
  glm::vec3 Point(const glm::vec3& local) const { return glm::vec3(matrix * glm::vec4(local, 1)); }

  glm::mat4 matrix;
  glm::mat3 axes{1};
  glm::vec3 scale{1};
};

}  // namespace engine
