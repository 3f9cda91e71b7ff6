#pragma once

#include "engine/render/Renderer.h"
#include "engine/serialize/Archive.h"

namespace engine {

enum class PrimitiveType : uint8_t { Cube, Sphere, Cylinder, Capsule, Cone, Plane, Quad };
constexpr int kPrimitiveCount = 7;

// Draws one of the built-in primitive meshes, unit sized and centred on its object, lit
// by the scene's light with a rim term ("_RimColor", its alpha the strength).
class MeshRenderer : public Renderer {
 public:
  MeshRenderer() { hasRim_ = true; }

  PrimitiveType mesh = PrimitiveType::Cube;
  // Puts a soft dark disc on the floor below (characters, carried goods).
  bool castShadow = false;

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;
};

}  // namespace engine

MEADOW_ENUM_NAMES(engine::PrimitiveType, "Cube", "Sphere", "Cylinder", "Capsule", "Cone", "Plane",
                  "Quad");
