#pragma once

#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

// Draws a sprite as a flat, unlit quad in its object's local x-y plane, tinted by its
// colour; where the picture is transparent what lies behind shows through. It starts
// with a picture of its own painted from the authored fields (a plain colour, a checker
// or stripes of `cellPixels`), which code may replace with any sprite.
class SpriteRenderer final : public Renderer {
 public:
  enum class Pattern { Solid, Checker, Stripes };

  Sprite sprite;
  int pictureWidth = 256, pictureHeight = 256;
  float pixelsPerUnit = 32;
  Pattern pattern = Pattern::Solid;
  Color background = Color::White();
  Color patternColor = Color::Black();
  int cellPixels = 32;

  // Paints the authored picture into a new texture and shows it.
  void Paint();

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Serialize(Archive& a) override;
};

// The enabled sprite renderers of a world, for the renderer to draw without searching.
class SpriteRenderers : public WorldSystem {
 public:
  explicit SpriteRenderers(World&) {}
  std::vector<SpriteRenderer*> list;
};

}  // namespace engine

MEADOW_ENUM_NAMES(engine::SpriteRenderer::Pattern, "Solid", "Checker", "Stripes");
