#pragma once

#include "engine/base/Color.h"
#include "engine/scene/Component.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"

namespace engine {

// Base of the widgets a player operates (buttons, toggles, sliders): the interactable
// switch and the colour tint of the target graphic for the normal, pressed and disabled
// states.
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // defaults to the graphic on the same object
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Interactable itself and under panel groups that allow interaction.
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }

  void OnPointerDown(PointerEvent& event) override;
  void OnPointerUp(PointerEvent& event) override;

  // Brings the target graphic's tint up to date; groupsInteractable is what the panel
  // groups above allow.
  void RefreshTint(bool groupsInteractable);

  void Awake() override;
  void OnDisable() override { pressed_ = false; }
  void Serialize(Archive& a) override;

 private:
  bool pressed_ = false;
};

}  // namespace engine
