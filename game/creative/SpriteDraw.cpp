/*
 * Erases discs from a private copy of the sprite's picture. Start copies the pixels into _colors;
 * ShowImagePart finds where a ray meets the object's colliders and stores it in _hit;
 * UpdateTexture turns that point into a pixel, clears the disc around it and uploads the whole
 * buffer. Until Start has found a sprite with a texture, erasing does nothing.
 */
#include "game/creative/SpriteDraw.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/Collider.h"
#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"

MEADOW_COMPONENT(SpriteDraw);

void SpriteDraw::Start() {
  _spriteRenderer = gameObject()->GetComponent<engine::SpriteRenderer>();
  if (!_spriteRenderer || !_spriteRenderer->sprite.texture) return;
  const engine::Texture& current = *_spriteRenderer->sprite.texture;
  // A new texture of the same size, so erasing never writes into the one the sprite was authored
  // with.
  _texture = std::make_shared<engine::Texture>(current.width(), current.height());
  _colors = current.GetPixels();
  ApplyTexture();
}

void SpriteDraw::ApplyTexture() {
  if (!_texture || !_spriteRenderer) return;
  _texture->SetPixels(_colors);
  _texture->Apply();
  const engine::Sprite& old = _spriteRenderer->sprite;
  _spriteRenderer->sprite =
      engine::Sprite::Create(_texture, old.rect, {0.5f, 0.5f}, old.pixelsPerUnit);
}

void SpriteDraw::ShowImagePart(const glm::vec3& position, const glm::vec3& direction) {
  const float length = glm::length(direction);
  // Written as a negated test so that a NaN length is rejected along with zero.
  if (!(length > 0) || !std::isfinite(length)) return;
  const glm::vec3 dir = direction / length;
  engine::RaycastHit nearest;
  for (engine::Collider* c : gameObject()->GetComponents<engine::Collider>()) {
    if (!c->isActiveAndEnabled()) continue;
    float distance = 0;
    glm::vec3 normal(0);
    if (!c->worldShape().Raycast(position, dir, 1000, distance, normal)) continue;
    // Keeps the closest hit when the ray meets several colliders.
    if (nearest.collider && distance >= nearest.distance) continue;
    nearest = {c, position + dir * distance, normal, distance};
  }
  if (!nearest.collider) return;
  // Stored only on a hit, so a miss leaves the previous point and the picture unchanged.
  _hit = nearest;
  UpdateTexture();
}

void SpriteDraw::UpdateTexture() {
  if (!_texture || !_hit.collider) return;
  const int w = _texture->width(), h = _texture->height();
  const glm::vec3 p = _hit.point;
  const engine::Bounds b = _hit.collider->bounds();
  const glm::vec3 size = b.size();
  if (!(size.x > 0) || !(size.z > 0)) return;
  // World distance from the bounds' low edge, scaled to pixels: with min.x -2, size.x 4 and width
  // 256, a hit at x = 1 gives 3 * 64 = 192.
  const int x = static_cast<int>((p.x - b.min.x) * (float(w) / size.x));
  const int y = static_cast<int>((p.z - b.min.z) * (float(h) / size.z));
  _lastPos = {x, y};
  const int r = std::max(0, erSize);
  // The loop limits are clipped to the picture, so a disc over an edge never indexes outside
  // _colors; a radius of zero clears nothing.
  for (int i = std::max(0, x - r); i < std::min(w, x + r); ++i)
    for (int j = std::max(0, y - r); j < std::min(h, y + r); ++j)
      if ((i - x) * (i - x) + (j - y) * (j - y) <= r * r)
        _colors[size_t(j) * size_t(w) + size_t(i)] = _zeroAlpha;
  ApplyTexture();
}

void SpriteDraw::Serialize(engine::Archive& a) {
  a("erSize", erSize);
}
