/*
 * Turns the labels registered with the render system into text in a 2D draw list. DrawAll works in
 * two passes: it first projects the labels and keeps those in range and large enough, then sorts
 * them and appends their text. Labels enter and leave the list it reads through OnEnable and
 * OnDisable.
 */
#include "engine/render/WorldLabel.h"

#include <algorithm>

#include "engine/render/Bitmaps.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Screen.h"
#include "engine/scene/ComponentType.h"
#include "engine/scene/World.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(WorldLabel);

void WorldLabel::Serialize(Archive& a) {
  a("text", text)("color", color)("size", size)("visible", visible)("spriteSet", spriteSet)(
      "bold", bold)("outline", outline);
}

void WorldLabel::OnEnable() {
  world().System<RenderSystem>().Register(this);
}

void WorldLabel::OnDisable() {
  if (auto* rs = world().FindSystem<RenderSystem>()) rs->Unregister(this);
}

void WorldLabel::DrawAll(const Camera& camera, DrawList2D& out) {
  struct Item {
    WorldLabel* label;
    glm::vec3 screen;
    float pixels;
  };
  const RenderSystem* rs = camera.world().FindSystem<RenderSystem>();
  if (!rs) return;
  static std::vector<Item> items;  // kept between frames, so drawing allocates nothing
  items.clear();
  glm::vec3 up = camera.transform()->up();
  for (WorldLabel* label : rs->labels()) {
    if (!label->enabled() || !label->visible || label->text.empty() || label->size <= 0) continue;
    glm::vec3 p = label->transform()->position();
    glm::vec3 s = camera.WorldToScreenPoint(p);
    if (s.z < camera.nearClipPlane || s.z > camera.farClipPlane) continue;  // behind or too far
    // The size is in world units along the camera's up axis, so projecting this second point gives
    // the text height in pixels at the label's distance.
    glm::vec3 top = camera.WorldToScreenPoint(p + up * label->size);
    float pixels = glm::length(glm::vec2(top) - glm::vec2(s));
    if (pixels < 1) continue;
    items.push_back({label, s, pixels});
  }
  // Farthest first, so nearer labels are painted over those behind them.
  std::sort(items.begin(), items.end(),
            [](const Item& a, const Item& b) { return a.screen.z > b.screen.z; });

  for (const Item& it : items) {
    TextStyle style;
    style.pixelSize = it.pixels;
    style.color = it.label->color;
    style.spriteSet = it.label->spriteSet;
    style.alignX = 0.5f;
    style.bold = it.label->bold;
    style.outline = it.label->outline;
    glm::vec2 extent = it.label->drawn_.Update(it.label->text, style);
    // Centre the block on the label's point; the draw list is y-down from the top.
    glm::vec2 centre{it.screen.x, float(Screen::height()) - it.screen.y};
    // Half the extent is taken off because the text is placed by its top left corner. On a screen
    // 960 high, a projected y of 700 becomes 260 from the top.
    it.label->drawn_.AppendTo(out, centre - extent * 0.5f);
  }
}

}  // namespace engine
