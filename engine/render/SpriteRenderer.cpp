/*
 * Paints a sprite's picture from the authored fields and keeps the component in its world's draw
 * list while enabled. Awake paints only when no texture has been set, and the archive stores the
 * fields rather than the pixels.
 */
#include "engine/render/SpriteRenderer.h"

#include <algorithm>

#include "engine/scene/ComponentType.h"

namespace engine {

MEADOW_COMPONENT(SpriteRenderer);

void SpriteRenderer::Paint() {
  auto texture = std::make_shared<Texture>(pictureWidth, pictureHeight);
  // At least 1, since the patterns divide by it.
  const int cell = std::max(1, cellPixels);
  // Sized from the texture, whose constructor may have clamped the authored width and height.
  std::vector<Color> pixels(texture->GetPixels().size());
  for (int y = 0; y < texture->height(); ++y)
    for (int x = 0; x < texture->width(); ++x) {
      bool marked = false;
      // With cells of 32, pixel (40, 10) has 1 + 0 and is marked, while (40, 40) has 1 + 1 and is
      // not.
      if (pattern == Pattern::Checker) marked = ((x / cell) + (y / cell)) % 2 == 1;
      if (pattern == Pattern::Stripes) marked = ((x + y) / cell) % 2 == 1;
      pixels[size_t(y) * size_t(texture->width()) + size_t(x)] = marked ? patternColor : background;
    }
  texture->SetPixels(pixels);
  texture->Apply();
  sprite = Sprite::Create(texture, {0, 0, texture->width(), texture->height()}, {0.5f, 0.5f},
                          pixelsPerUnit);
}

void SpriteRenderer::Awake() {
  if (!sprite.texture) Paint();
}

void SpriteRenderer::OnEnable() {
  auto& list = world().System<SpriteRenderers>().list;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
}

void SpriteRenderer::OnDisable() {
  if (auto* renderers = world().FindSystem<SpriteRenderers>()) std::erase(renderers->list, this);
}

void SpriteRenderer::Serialize(Archive& a) {
  a("visible", visible)("pictureWidth", pictureWidth)("pictureHeight", pictureHeight)(
      "pixelsPerUnit", pixelsPerUnit)("pattern", pattern)("background", background)(
      "patternColor", patternColor)("cellPixels", cellPixels);
}

}  // namespace engine
