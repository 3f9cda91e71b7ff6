/*
 * Builds the vertex and index lists of the built-in shapes out of flat quads, lathed surfaces and
 * discs. Each helper appends to the same mesh and offsets its indices by the vertex count it
 * found, so parts can be added in any order. The helpers give the vertices normals that face out
 * but leave the winding open; Build settles it in a last pass over the triangles, which therefore
 * has to run after all parts are in place.
 */
#include "engine/render/PrimitiveMesh.h"

#include <cmath>
#include <utility>

namespace engine {

namespace {
constexpr float kPi = 3.14159265358979f;

// u and v are half-edges, so the quad measures 2u by 2v around its centre.
void AddQuad(PrimitiveMesh& m, glm::vec3 centre, glm::vec3 u, glm::vec3 v, glm::vec3 n) {
  auto base = uint32_t(m.vertices.size());
  m.vertices.push_back({centre - u - v, n});
  m.vertices.push_back({centre + u - v, n});
  m.vertices.push_back({centre + u + v, n});
  m.vertices.push_back({centre - u + v, n});
  m.indices.insert(m.indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

// A surface of revolution about y from a profile of (radius, y, normal-radial, normal-y).
void AddLathe(PrimitiveMesh& m, const std::vector<glm::vec4>& profile, int segments) {
  auto base = uint32_t(m.vertices.size());
  // Each ring holds segments + 1 vertices: the last repeats the first at a full turn, so the index
  // loop needs no wrap-around.
  for (const glm::vec4& p : profile)
    for (int s = 0; s <= segments; ++s) {
      float a = 2 * kPi * float(s) / float(segments);
      float c = std::cos(a), sn = std::sin(a);
      glm::vec3 n{p.z * c, p.w, p.z * sn};
      float len = glm::length(n);
      m.vertices.push_back({{p.x * c, p.y, p.x * sn}, len > 0 ? n / len : glm::vec3(0, 1, 0)});
    }
  auto ring = uint32_t(segments + 1);
  for (uint32_t r = 0; r + 1 < profile.size(); ++r)
    for (uint32_t s = 0; s < uint32_t(segments); ++s) {
      // With 20 segments a ring takes 21 vertices, so b, the same column one ring further along
      // the profile, is a + 21.
      uint32_t a = base + r * ring + s, b = a + ring;
      m.indices.insert(m.indices.end(), {a, b, a + 1, a + 1, b, b + 1});
    }
}

// The rim gets vertices of its own with the flat normal, which keeps the edge against the side
// sharp.
void AddDisc(PrimitiveMesh& m, float y, float radius, float ny, int segments) {
  auto centre = uint32_t(m.vertices.size());
  m.vertices.push_back({{0, y, 0}, {0, ny, 0}});
  for (int s = 0; s <= segments; ++s) {
    float a = 2 * kPi * float(s) / float(segments);
    m.vertices.push_back({{radius * std::cos(a), y, radius * std::sin(a)}, {0, ny, 0}});
  }
  for (uint32_t s = 0; s < uint32_t(segments); ++s)
    m.indices.insert(m.indices.end(), {centre, centre + 1 + s, centre + 2 + s});
}

// Hemisphere-capped profile: a sphere when half is 0, a capsule otherwise.
std::vector<glm::vec4> RoundProfile(float radius, float half, int rings) {
  std::vector<glm::vec4> p;
  for (int i = 0; i <= rings; ++i) {
    float a = -kPi / 2 + kPi * float(i) / float(rings);
    float c = std::cos(a), s = std::sin(a);
    // Needs an even ring count: with 14, i = 7 is the equator, pushed twice so that the wall runs
    // from -half to half.
    if (half > 0 && i * 2 == rings) {  // the straight middle of a capsule
      p.push_back({radius * c, -half, c, s});
      p.push_back({radius * c, half, c, s});
      continue;
    }
    p.push_back({radius * c, radius * s + (i * 2 < rings ? -half : half), c, s});
  }
  return p;
}
}  // namespace

PrimitiveMesh PrimitiveMesh::Build(PrimitiveType type, bool coarse) {
  PrimitiveMesh m;
  const int seg = coarse ? 10 : 20, rings = coarse ? 6 : 14;
  switch (type) {
    case PrimitiveType::Cube:
      for (int axis = 0; axis < 3; ++axis)
        for (float sign : {-1.0f, 1.0f}) {
          glm::vec3 n(0), u(0), v(0);
          n[axis] = sign;
          u[(axis + 1) % 3] = 0.5f;
          v[(axis + 2) % 3] = 0.5f;
          AddQuad(m, n * 0.5f, u, v, n);
        }
      break;
    case PrimitiveType::Sphere:
      AddLathe(m, RoundProfile(0.5f, 0, rings), seg);
      break;
    case PrimitiveType::Capsule:
      AddLathe(m, RoundProfile(0.5f, 0.5f, rings), seg);
      break;
    case PrimitiveType::Cylinder:
      AddLathe(m, {{0.5f, -1, 1, 0}, {0.5f, 1, 1, 0}}, seg);
      AddDisc(m, 1, 0.5f, 1, seg);
      AddDisc(m, -1, 0.5f, -1, seg);
      break;
    case PrimitiveType::Cone:
      // The slope's normal leans up by the cone's half-angle (radius 0.5 over height 1).
      AddLathe(m, {{0.5f, -0.5f, 1, 0.5f}, {0, 0.5f, 1, 0.5f}}, seg);
      AddDisc(m, -0.5f, 0.5f, -1, seg);
      break;
    case PrimitiveType::Plane:
      AddQuad(m, {0, 0, 0}, {5, 0, 0}, {0, 0, 5}, {0, 1, 0});
      break;
    case PrimitiveType::Quad:
      AddQuad(m, {0, 0, 0}, {0.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, -1});
      break;
  }
  // One winding for every face, counter-clockwise seen from outside, so back faces can
  // be culled.
  for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
    const Vertex &a = m.vertices[m.indices[i]], &b = m.vertices[m.indices[i + 1]],
                 &c = m.vertices[m.indices[i + 2]];
    glm::vec3 face = glm::cross(b.position - a.position, c.position - a.position);
    // The Plane's quad shows the swap: u along x and v along z give a face pointing to -y against
    // normals of +y, so the dot product is negative. Zero-area triangles at the cone's tip give 0
    // and stay as they are.
    if (glm::dot(face, a.normal + b.normal + c.normal) < 0)
      std::swap(m.indices[i + 1], m.indices[i + 2]);
  }
  return m;
}

}  // namespace engine
