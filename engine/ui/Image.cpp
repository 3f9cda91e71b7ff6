/*
 * Turns the widget into one quad on the draw list. Draw picks texture and uvs from the sprite
 * name, trims rectangle and uvs by the fill amount, then converts and clips. Trimming has to come
 * before ToScreen because it works on the y-up rectangle.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <set>

#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/IconAtlas.h"

namespace engine {

MEADOW_COMPONENT(Image);

void Image::Draw(const UIDrawContext& context) {
  float amount = std::clamp(fillAmount, 0.0f, 1.0f);
  if (type == Type::Filled && amount <= 0) return;

  Quad2D q;
  if (!sprite.empty()) {
    if (const IconRect* icon = IconAtlas::Find(sprite)) {
      q.texture = Texture2D::Icons;
      q.uvMin = icon->uvMin;
      q.uvMax = icon->uvMax;
    } else {
      // The set is shared by all images, so a missing name is logged once and not on each Draw.
      // The quad is still added, with its default texture.
      static std::set<std::string> warned;
      if (warned.insert(sprite).second)
        Log::Warning(Str(gameObject()->Path(), ": no icon named \"", sprite, "\""));
    }
  }
  ScreenRect r = context.placement.rect;
  // Uv min is the top-left of the icon, so the bottom of the rectangle is uv max y.
  if (type == Type::Filled && fillMethod == FillMethod::Horizontal) {
    // Rectangle and uvs shrink by the same fraction, so the icon is cut off and not squeezed: at
    // 0.25 a 200 pixel wide image keeps 50 pixels and a quarter of its uv span.
    float w = r.size().x * amount, du = (q.uvMax.x - q.uvMin.x) * amount;
    if (fillOrigin == 0) {
      r.max.x = r.min.x + w;
      q.uvMax.x = q.uvMin.x + du;
    } else {
      r.min.x = r.max.x - w;
      q.uvMin.x = q.uvMax.x - du;
    }
  } else if (type == Type::Filled && fillMethod == FillMethod::Vertical) {
    float h = r.size().y * amount, dv = (q.uvMax.y - q.uvMin.y) * amount;
    if (fillOrigin == 0) {
      r.max.y = r.min.y + h;
      q.uvMin.y = q.uvMax.y - dv;
    } else {
      r.min.y = r.max.y - h;
      q.uvMax.y = q.uvMin.y + dv;
    }
  } else if (type == Type::Filled && fillMethod == FillMethod::Radial360) {
    // A full circle needs no radial cut and goes out as a plain quad.
    q.fillRadial = amount < 1;
    q.fillAmount = amount;
  }
  context.ToScreen(r, q.min, q.max);
  q.color = DrawColor(context);
  size_t first = context.out->quads.size();
  context.out->quads.push_back(q);
  context.ApplyClip(first);
}

void Image::Serialize(Archive& a) {
  Graphic::Serialize(a);
  a("sprite", sprite)("type", type)("fillMethod", fillMethod)("fillOrigin", fillOrigin)(
      "fillAmount", fillAmount)("fillClockwise", fillClockwise);
}

}  // namespace engine
