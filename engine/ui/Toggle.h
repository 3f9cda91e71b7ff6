#pragma once

#include "engine/serialize/AuthoredEvent.h"
#include "engine/ui/IPointerClickHandler.h"
#include "engine/ui/Selectable.h"

namespace engine {

// An on/off switch. A click flips it; onValueChanged(bool) is raised once per change of
// state, never when the state is set to what it already is.
class Toggle final : public Selectable, public IPointerClickHandler {
 public:
  AuthoredEvent onValueChanged;
  Ref<Graphic> graphic;  // shown while on (the check mark)

  bool isOn() const { return isOn_; }
  void SetIsOn(bool on);
  void SetIsOnWithoutNotify(bool on);

  void OnPointerClick(PointerEvent& event) override;
  void OnEnable() override;
  void Serialize(Archive& a) override;

 private:
  void ShowGraphic();
  bool isOn_ = true;
};

}  // namespace engine
