#pragma once

#include "engine/ui/IDragHandler.h"
#include "engine/ui/IPointerDownHandler.h"
#include "engine/ui/IPointerUpHandler.h"
#include "engine/ui/Image.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/PointerEvent.h"
#include "game/core/Singleton.h"

// The floating on-screen joystick: appears under the finger, its knob follows within a
// limited travel, and the whole stick glides after a finger pulled far out. Without a
// touch the named keyboard/gamepad axes steer.
class SimpleJoystick : public Project::Internal::Singleton<SimpleJoystick> {
 public:
  engine::Ref<engine::Image> joystickImage;  // the knob, a child of the base
  float joystickMovementSpeed = 5;
  float joysticPaddingOffset = 1;
  bool ChangePLayerSpeed = false;

  float Horizontal() const;
  float Vertical() const;
  bool Contolling() const { return _controlling; }
  void ChangeJoystickFade(float alpha);
  void PositionateJoystick(const engine::PointerEvent& event);
  void PositionateJoystickSmoothly(const engine::PointerEvent& event);

  void OnPointerDown(engine::PointerEvent& event);
  void OnDrag(engine::PointerEvent& event);
  void OnPointerUp(engine::PointerEvent& event);

  glm::vec3 inputVector() const { return _inputVector; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void Serialize(engine::Archive& a) override;

 private:
  glm::vec2 BaseSize() const;
  engine::RectTransform* Rect(const engine::Ref<engine::Image>& image) const;

  engine::Ref<engine::Image> _backgroundImage;
  engine::Ref<engine::PanelGroup> _canvasGroup;
  glm::vec3 _inputVector{0};
  bool _moveJoystick = false;
  bool _controlling = false;
  engine::PointerEvent _lastPointerData;
  float _maximumMagnitude = 0;
};
