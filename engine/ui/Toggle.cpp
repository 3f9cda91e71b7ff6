/*
 * Keeps an on/off state and the graphic that mirrors it: clicks and SetIsOn also tell the
 * listeners, while the quiet setter and OnEnable only refresh the graphic.
 */
#include "engine/ui/Toggle.h"

#include "engine/scene/GameObject.h"
#include "engine/serialize/Archive.h"

namespace engine {

MEADOW_COMPONENT(Toggle);

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  // The state changes before listeners run, so a handler reading isOn() sees the new value.
  SetIsOnWithoutNotify(on);
  onValueChanged.Invoke(EventArg(on));
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowGraphic();
}

void Toggle::OnPointerClick(PointerEvent&) {
  if (IsInteractable()) SetIsOn(!isOn_);
}

void Toggle::OnEnable() {
  ShowGraphic();
}

void Toggle::ShowGraphic() {
  if (Graphic* g = graphic.Get()) g->SetEnabled(isOn_);
}

void Toggle::Serialize(Archive& a) {
  Selectable::Serialize(a);
  a("isOn", isOn_)("graphic", graphic)("onValueChanged", onValueChanged);
}

}  // namespace engine
