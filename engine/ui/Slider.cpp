/*
 * Constrains a value and mirrors it in the anchors of the fill and handle. Pointer input becomes a
 * fraction of the track in SetFromPointer, then passes through SetNormalizedValue to SetValue,
 * which raises the event. SetValueWithoutNotify does the storing and the visual update for both
 * routes.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(Slider);

float Slider::Constrain(float v) const {
  // minValue may be the larger one, while std::clamp requires ordered bounds.
  float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  return wholeNumbers ? std::round(v) : v;
}

void Slider::SetValue(float v) {
  // Constraining before the comparison means a drag from 2.3 to 2.4 with wholeNumbers stays at 2
  // and raises no event.
  v = Constrain(v);
  if (v == value_) return;
  SetValueWithoutNotify(v);
  onValueChanged.Invoke(EventArg(value_));
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Constrain(v);
  UpdateVisuals();
}

float Slider::normalizedValue() const {
  return maxValue == minValue ? 0 : (value_ - minValue) / (maxValue - minValue);
}

void Slider::SetNormalizedValue(float t) {
  SetValue(minValue + (maxValue - minValue) * std::clamp(t, 0.0f, 1.0f));
}

void Slider::SetFromPointer(const PointerEvent& event) {
  const RectTransform* track = nullptr;
  // The handle's parent is preferred; the fill's is tried if that yields no rect.
  for (RectTransform* part : {handleRect.Get(), fillRect.Get()})
    if (part && part->transform()->parent() && !track)
      track = part->transform()->parent()->gameObject()->GetComponent<RectTransform>();
  if (!track) track = gameObject()->GetComponent<RectTransform>();
  if (!track) return;
  ScreenRect r = track->ScreenRectangle();
  if (r.size().x <= 0) return;
  // A pointer at 150 on a track from 100 to 300 gives 0.25. Positions beyond the ends are clamped
  // by SetNormalizedValue.
  SetNormalizedValue((event.position.x - r.min.x) / r.size().x);
}

void Slider::OnPointerDown(PointerEvent& event) {
  Selectable::OnPointerDown(event);
  if (IsInteractable()) SetFromPointer(event);
}

void Slider::OnDrag(PointerEvent& event) {
  if (IsInteractable()) SetFromPointer(event);
}

void Slider::OnEnable() {
  // Serialize passes value_ to the archive directly, so limits and visuals are applied here,
  // without an event.
  SetValueWithoutNotify(value_);
}

void Slider::UpdateVisuals() {
  float t = normalizedValue();
  if (RectTransform* fill = fillRect.Get()) {
    fill->anchorMin.x = 0;
    fill->anchorMax.x = t;
  }
  if (RectTransform* handle = handleRect.Get()) handle->anchorMin.x = handle->anchorMax.x = t;
}

void Slider::Serialize(Archive& a) {
  Selectable::Serialize(a);
  a("minValue", minValue)("maxValue", maxValue)("wholeNumbers", wholeNumbers)("value", value_)(
      "fillRect", fillRect)("handleRect", handleRect)("onValueChanged", onValueChanged);
}

}  // namespace engine
