#pragma once

#include <string>

#include "engine/base/Color.h"
#include "engine/render/CachedText.h"
#include "engine/scene/Component.h"

namespace engine {

class Camera;
struct DrawList2D;

// Rich text at a point of the world, always facing the camera (prices, counts, "MAX").
// It is laid out in screen space after the 3D pass; `size` is the height of a line in
// world units, so a label shrinks with distance like the objects around it.
class WorldLabel : public Component {
 public:
  std::string text;
  Color color = Color::White();
  float size = 0.5f;
  bool visible = true;
  int spriteSet = 0;
  // Bold with a dark rim by default, so a label reads on a light floor as on a dark one.
  bool bold = true;
  Color outline = Color(0.12f, 0.12f, 0.16f, 0.9f);

  // Appends the quads of every visible label of the camera's world seen by `camera`,
  // farthest first, so nearer labels cover farther ones.
  static void DrawAll(const Camera& camera, DrawList2D& out);

  void Serialize(Archive& a) override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  // Laid out again only when the text, its colour or its size on screen changes.
  CachedText drawn_;
};

}  // namespace engine
