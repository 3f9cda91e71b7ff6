#pragma once

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "engine/base/Color.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/render/Texture.h"
#include "game/core/Singleton.h"

// A picture lying flat (its height along world z) whose pixels are erased in a disc where a
// ray from above meets it, revealing what lies beneath. The ray meets only the colliders
// on the picture's own object.
class SpriteDraw : public Project::Internal::Singleton<SpriteDraw> {
 public:
  int erSize = 8;  // eraser radius in pixels

  // Erases under the point where the ray from `position` along `direction` (at most 1000
  // units) meets the picture; nothing when it misses.
  void ShowImagePart(const glm::vec3& position, const glm::vec3& direction);
  void UpdateTexture();
  void ApplyTexture();

  const std::vector<engine::Color>& colors() const { return _colors; }
  engine::Texture* texture() const { return _texture.get(); }
  glm::ivec2 lastPos() const { return _lastPos; }

  void Start() override;
  void Serialize(engine::Archive& a) override;

 private:
  engine::Ref<engine::SpriteRenderer> _spriteRenderer;
  std::shared_ptr<engine::Texture> _texture;
  std::vector<engine::Color> _colors;
  engine::RaycastHit _hit;
  engine::Color _zeroAlpha = engine::Color::Clear();
  glm::ivec2 _lastPos{0};
};
