#pragma once

#include "engine/serialize/AuthoredEvent.h"
#include "engine/ui/IDragHandler.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"

namespace engine {

// A value between minValue and maxValue set by pressing or dragging along the track, left
// to right. onValueChanged(float) is raised once per change of value. The track is the
// parent of the handle or the fill when there is one, else the slider's own rectangle.
class Slider final : public Selectable, public IDragHandler {
 public:
  float minValue = 0, maxValue = 1;
  bool wholeNumbers = false;
  AuthoredEvent onValueChanged;
  Ref<RectTransform> fillRect;    // stretched from the left to the value
  Ref<RectTransform> handleRect;  // placed at the value

  float value() const { return value_; }
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
  void SetNormalizedValue(float t);

  void OnPointerDown(PointerEvent& event) override;
  void OnDrag(PointerEvent& event) override;
  void OnEnable() override;
  void Serialize(Archive& a) override;

 private:
  float Constrain(float v) const;
  void SetFromPointer(const PointerEvent& event);
  void UpdateVisuals();
  float value_ = 0;
};

}  // namespace engine
