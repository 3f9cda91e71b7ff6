#pragma once

#include <glm/glm.hpp>

#include "engine/ui/IDragHandler.h"
#include "engine/ui/RectTransform.h"

namespace engine {

// Scrolls its content inside the viewport by dragging; the viewport clips the content and
// the content never leaves it with a gap. normalizedPosition is (0, 0) at the bottom-left
// end of the content and (1, 1) at the top-right.
class ScrollRect final : public Component, public IDragHandler {
 public:
  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // this object's rect when unset
  bool horizontal = true;
  bool vertical = true;

  glm::vec2 normalizedPosition() const;
  void SetNormalizedPosition(glm::vec2 position);

  void OnDrag(PointerEvent& event) override;
  void Awake() override;
  void Serialize(Archive& a) override;

 private:
  RectTransform* Viewport() const;
  void Clamp();
};

}  // namespace engine
